#pragma once
// An indexed group of controls under one name, with the indexes the windows were laid out with
// (they need not start at 0 nor be contiguous).
#include <QString>
#include <map>
#include <stdexcept>

namespace platform {

template <class T>
class ControlArray {
public:
    void add(int index, T* control) { items_[index] = control; }
    T* operator[](int index) const {
        auto it = items_.find(index);
        if (it == items_.end())
            throw std::out_of_range("Control array element " + std::to_string(index) + " doesn't exist");
        return it->second;
    }
    // Takes the element out of the array (the control itself is the caller's); null when absent.
    T* remove(int index) {
        auto it = items_.find(index);
        if (it == items_.end()) return nullptr;
        T* control = it->second;
        items_.erase(it);
        return control;
    }
    bool has(int index) const { return items_.count(index) != 0; }
    int count() const { return int(items_.size()); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<int, T*> items_;
};

}  // namespace platform
