// A number that one thread may change while others read it, in a record that is still
// copied as a whole (the copy takes the value of the moment).
#pragma once

#include <atomic>

template <typename T>
class CopyableAtomic {
  public:
    CopyableAtomic(T value = T()) : m_value(value) {}
    CopyableAtomic(const CopyableAtomic& other) : m_value(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other) {
        store(other.load());
        return *this;
    }
    CopyableAtomic& operator=(T value) {
        store(value);
        return *this;
    }
    operator T() const { return load(); }

    T load() const { return m_value.load(std::memory_order_acquire); }
    void store(T value) { m_value.store(value, std::memory_order_release); }

  private:
    std::atomic<T> m_value;
};
