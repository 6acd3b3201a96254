#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

class Storage;
class Config;
class Session;
class Header;
class GrpcChanel;
class Navigation;
class FileDialogs;
class Questions;

// The console's process services in one object: main() builds it first and drops it last, and each
// test builds its own afresh, so nothing a test cannot replace outlives it. Every service is still
// reached through its own accessor (Session::to(), Loading::busy(), RpcEvents::instance()...), which
// finds it here. The newest object is the current one; when it goes, the one before it is current
// again (a test's own services over those of its test program).
class Services final {
public:
    Services();
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    // The live object. Without one the program stops with a message naming the caller: that is a
    // fault of the start-up code or of a test, never of a user's action.
    static Services &to(const char *who = nullptr);
    static Services *current();

    // The state of type T that belongs to these services, made on first use and destroyed with them,
    // in the reverse order of making.
    template <class T>
    T &local()
    {
        const std::type_index type(typeid(T));
        for (const Slot &slot : m_slots)
            if (slot.type == type)
                return *static_cast<T *>(slot.object.get());
        auto object = std::make_shared<T>();
        T &ref = *object;
        m_slots.push_back(Slot{type, std::move(object)});
        return ref;
    }
    // The state of type T when it was made already, else null.
    template <class T>
    T *find() const
    {
        const std::type_index type(typeid(T));
        for (const Slot &slot : m_slots)
            if (slot.type == type)
                return static_cast<T *>(slot.object.get());
        return nullptr;
    }

    // The services registered by the start-up sequence (or by a test); not owned here.
    QPointer<Storage> storage;
    QPointer<Config> config;
    QPointer<Session> session;
    QPointer<Header> header;
    GrpcChanel *chanel = nullptr;       // unregisters itself when it goes
    Navigation *navigation = nullptr;   // its owner unregisters it
    FileDialogs *fileDialogs = nullptr; // its owner unregisters it
    Questions *questions = nullptr;     // its owner unregisters it

    // A registered service is missing: stops the program with a message naming it.
    [[noreturn]] static void missing(const char *what);

private:
    struct Slot {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<Slot> m_slots;
    Services *m_previous = nullptr;
};
