#pragma once
// The collections the controls number from 1 and look up by key (toolbar
// buttons, status-bar panels, tree nodes): one way to find, number and
// insert their items.

#include "Errors.h"

#include <memory>
#include <string>
#include <vector>

namespace forms::keyed {

template <class T>
using Items = std::vector<std::unique_ptr<T>>;

// The 1-based position of item, 0 when the collection does not hold it.
template <class T>
int PositionOf(const Items<T>& items, const T* item) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item) return static_cast<int>(i) + 1;
    }
    return 0;
}

// The item of a key; null for an empty key or a missing one.
template <class T>
T* Find(const Items<T>& items, const std::string& key) {
    if (key.empty()) return nullptr;
    for (const auto& item : items) {
        if (item->key() == key) return item.get();
    }
    return nullptr;
}

// The item at a 1-based index; beyond the items: 35600.
template <class T>
T& At(const Items<T>& items, int index) {
    if (index < 1 || index > static_cast<int>(items.size())) errors::IndexOutOfBounds();
    return *items[static_cast<size_t>(index - 1)];
}

// Checks an add before anything is made: index 0 appends, else a position
// up to count + 1 (35600 beyond); a non-empty key used already: 35602.
template <class T>
void CheckAdd(const Items<T>& items, int index, const std::string& key) {
    if (index < 0 || index > static_cast<int>(items.size()) + 1) errors::IndexOutOfBounds();
    if (Find(items, key)) errors::KeyNotUnique();
}

// Inserts a checked add; returns the 0-based position it took.
template <class T>
int Insert(Items<T>& items, int index, std::unique_ptr<T> item) {
    const int at = index == 0 ? static_cast<int>(items.size()) : index - 1;
    items.insert(items.begin() + at, std::move(item));
    return at;
}

// Removes the item at a 1-based index (35600 beyond the items).
template <class T>
void RemoveAt(Items<T>& items, int index) {
    At(items, index);
    items.erase(items.begin() + (index - 1));
}

}  // namespace forms::keyed
