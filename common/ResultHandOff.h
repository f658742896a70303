#pragma once

#include "common/ObdParameterUpdater.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

namespace Obd {

// The one way results of an updater's requests reach its owner: a copy taken on the worker thread inside the
// request, handed over by value to the owner's thread.
//
//     worker thread, in update(), updater's lock held              owner's thread, from its event loop
//     execute -> decoded into the parameter -> copy(success) ==> deliver(result)
//
// A parameter is written only by its requests, on the worker thread; a copy made inside the request that wrote
// it reads it while no other request of the updater can start, so the owner never needs a lock to read a result
// and never sees a later request's answer half written into an earlier one's.
//
//     ResultHandOff::connect(
//             m_rpmUpdater.get(), this,
//             [this](bool success) -> std::optional<unsigned> {
//                 const std::shared_ptr<Ecu> first = m_proxy->firstEcu();
//                 return success && first ? std::optional<unsigned>(m_rpm.value(*first)) : std::nullopt;
//             },
//             &Owner::onRpm); // void onRpm(std::optional<unsigned> rpm), on the owner's thread
//
// deliver is a callable taking the result, or a member function of Owner (a signal or a slot) that takes it.
//
// Thread rules:
// - connect() on the owner's thread, before the first request is posted.
// - copy(bool success) runs on the worker thread once per request, after the exchange, with the updater's lock
//   held. It may read the parameter and what is safe to read from any thread (the proxy, members that never
//   change after construction, members behind a lock of their own); it must not touch the rest of the owner,
//   which belongs to the owner's thread, nor call the updater (its getters take the same lock, which is not
//   recursive). Its result must not share the parameter's data: a value, not a pointer or reference into the
//   parameter.
// - deliver runs on the owner's thread, once per request, in the order of the requests.
// - The owner holds the updater in an ObdParameterUpdater::Pointer member, so the updater goes before the
//   owner's QObject part: its deleter waits for a request (and its copy) in progress, and a result already
//   handed over but not delivered goes with the owner's posted events. deliver never runs for an owner that
//   is gone.
namespace ResultHandOff {

template<typename Owner, typename Copy, typename Deliver>
QMetaObject::Connection connect(ObdParameterUpdater *updater, Owner *owner, Copy copy, Deliver deliver)
{
    static_assert(std::is_base_of_v<QObject, Owner>, "the owner receives the results through its event loop");
    using Result = std::decay_t<std::invoke_result_t<Copy &, bool>>;
    // Direct: the copy runs in the emitting thread, within update(), before the next request can begin.
    return QObject::connect(
            updater, &ObdParameterUpdater::updateDone, owner,
            [owner, copy = std::move(copy), deliver = std::move(deliver)](bool success) mutable {
                Result result = copy(success);
                QMetaObject::invokeMethod(
                        owner,
                        [owner, deliver, result = std::move(result)]() mutable {
                            if constexpr (std::is_member_function_pointer_v<Deliver>)
                                (owner->*deliver)(std::move(result));
                            else
                                std::invoke(deliver, std::move(result));
                        },
                        Qt::QueuedConnection);
            },
            Qt::DirectConnection);
}

} // namespace ResultHandOff
} // namespace Obd
