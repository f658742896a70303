// Loses memory on purpose, for the test of the leak checker's suppressions. The argument says where:
//   dbus  a message made by the D-Bus library, which allocates it in its own frames
//   own   a block of this program's own
//   both  the two
// It exits 0 itself; a non-zero status comes from the leak checker.

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

// The block size of the own leak, which the test looks for in the report.
constexpr std::size_t OWN_BYTES = 48;

using NewMethodCall = void *(*)(const char *destination, const char *path, const char *interface, const char *method);

// Kept loaded to the end, so that the report can name the library of the frames.
void *dbusLibrary = nullptr;

__attribute__((noinline)) bool loseDbusMessage()
{
    dbusLibrary = ::dlopen("libdbus-1.so.3", RTLD_NOW);
    if (dbusLibrary == nullptr)
        return false;
    auto newMethodCall = reinterpret_cast<NewMethodCall>(::dlsym(dbusLibrary, "dbus_message_new_method_call"));
    if (newMethodCall == nullptr)
        return false;
    void *volatile message = newMethodCall("org.bluez", "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    const bool made = message != nullptr;
    message = nullptr;
    return made;
}

__attribute__((noinline)) void loseOwnBlock()
{
    void *volatile block = std::malloc(OWN_BYTES);
    std::memset(block, 0x5A, OWN_BYTES);
    block = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const bool dbus = std::strcmp(argv[1], "dbus") == 0 || std::strcmp(argv[1], "both") == 0;
    const bool own = std::strcmp(argv[1], "own") == 0 || std::strcmp(argv[1], "both") == 0;
    if (!dbus && !own)
        return 2;
    if (dbus && !loseDbusMessage())
        return 3;
    if (own)
        loseOwnBlock();
    return 0;
}
