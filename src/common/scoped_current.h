// scoped_current.h — the current object of a kind (the data module, the settings) of each thread,
// installed by scope guards.
#pragma once
#include <algorithm>
#include <vector>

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
    explicit ScopedCurrent(T& object) : object_(&object) { guards().push_back(this); }
    ~ScopedCurrent() {
        std::vector<ScopedCurrent*>& all = guards();
        all.erase(std::find(all.begin(), all.end(), this));
    }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

    // The object of the youngest living guard; nullptr when there is none.
    static T* Current() {
        const std::vector<ScopedCurrent*>& all = guards();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->object_) return (*it)->object_;
        return nullptr;
    }
    // Called by an object that goes while guards of its thread still name it: they then name nothing.
    static void Forget(const T& object) {
        for (ScopedCurrent* guard : guards())
            if (guard->object_ == &object) guard->object_ = nullptr;
    }

private:
    static std::vector<ScopedCurrent*>& guards() {
        thread_local std::vector<ScopedCurrent*> all;
        return all;
    }

    T* object_;
};

}  // namespace qx
