// A small association list: keys and values in two parallel lists, the entry at index i
// of the keys belonging to the value at index i. Inserting never replaces: a key can be
// listed twice and a lookup finds the first. Not thread-safe; one thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

template <typename Key, typename Value, typename Equal = std::equal_to<Key>>
class NSMap {
  public:
    NSMap() = default;

    // A null object is ignored.
    void setObject_forKey(std::shared_ptr<Value> object, Key key) {
        if (!object) return;
        value.push_back(std::move(object));
        this->key.push_back(std::move(key));
    }
    std::shared_ptr<Value> objectForKey(const Key& k) const {
        for (size_t i = 0; i < key.size(); ++i) {
            if (Equal{}(key[i], k)) return value[i];
        }
        return nullptr;
    }
    void removeAllObjects() {
        value.clear();
        key.clear();
    }
    int count() const { return static_cast<int>(key.size()); }

    std::vector<std::shared_ptr<Value>> value;
    std::vector<Key> key;
};
