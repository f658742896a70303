#pragma once

#include "libobd/Ecu.h"
#include "libobd/IObdProxy.h"
#include "libobd/IScantool.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VelomirTest {

// An open proxy over one driver and no ECU records, for what runs requests through a proxy: it hands out the
// driver while it is open (a null driver makes it a closed proxy), and counts the exchange locks taken. Its raw
// exchanges send nothing.
//
// Any thread may call it. The exchange lock is recursive, as the real proxy's; locks is counted under it.
class DriverProxy : public Obd::IObdProxy
{
public:
    explicit DriverProxy(Obd::IScantool *driver)
        : driver_(driver)
    { }

    bool open(Obd::IScantool *) override { return false; }
    Obd::IScantool *scantool() const override { return open_ ? driver_ : nullptr; }
    bool isOpen() const override { return open_ && driver_ != nullptr; }
    void close() override { open_ = false; }
    void ecus(std::vector<std::shared_ptr<Obd::Ecu>> &out) const override { out.clear(); }
    std::shared_ptr<Obd::Ecu> firstEcu() const override { return nullptr; }
    std::shared_ptr<Obd::Ecu> ecu(unsigned) const override { return nullptr; }
    bool transact(const std::vector<unsigned char> &, std::vector<unsigned char> &, int) override { return false; }
    bool transact(const std::string &, std::string &, int) override { return false; }
    void lockExchange() override
    {
        exchange_.lock();
        ++locks;
    }
    void unlockExchange() override { exchange_.unlock(); }

    int locks = 0;

private:
    Obd::IScantool *driver_;
    std::atomic<bool> open_ { true };
    std::recursive_mutex exchange_;
};

} // namespace VelomirTest
