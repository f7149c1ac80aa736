// scoped_current.h — the current object of a kind (the data module, the settings) of each thread,
// installed by scope guards.
#pragma once

namespace qx {

// Makes an object (not owned) the current one of its kind while the guard lives. Guards stack: the
// current object is that of the youngest living guard, so a guard that ends out of turn never
// leaves a freed object current, and the one before it comes back when it ends.
// Each thread has its own stack: a worker that installs its own catalog and settings runs beside
// the thread that started it without either seeing the other's; a thread that installs nothing has
// no current object.
template <class T>
class ScopedCurrent {
public:
    explicit ScopedCurrent(T& object) : object_(&object), older_(youngest()) { youngest() = this; }
    ~ScopedCurrent() {
        // Unlinks this guard wherever it stands: guards may end out of turn.
        for (ScopedCurrent** link = &youngest(); *link; link = &(*link)->older_)
            if (*link == this) {
                *link = older_;
                break;
            }
    }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

    // The object of the youngest living guard; nullptr when there is none.
    static T* Current() {
        for (const ScopedCurrent* guard = youngest(); guard; guard = guard->older_)
            if (guard->object_) return guard->object_;
        return nullptr;
    }
    // Called by an object that goes while guards of its thread still name it: they then name nothing.
    static void Forget(const T& object) {
        for (ScopedCurrent* guard = youngest(); guard; guard = guard->older_)
            if (guard->object_ == &object) guard->object_ = nullptr;
    }

private:
    // The thread's youngest guard; each guard links to the one before it. A plain pointer has no
    // destructor, so guards that outlive the thread's own storage (objects of static lifetime,
    // which end after it at exit) still find their stack.
    static ScopedCurrent*& youngest() {
        thread_local ScopedCurrent* guard = nullptr;
        return guard;
    }

    T* object_;
    ScopedCurrent* older_;
};

}  // namespace qx
