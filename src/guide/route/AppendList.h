// A list that only grows, written by one thread while others read it: an element never
// moves once added, and a reader sees every element counted by the size it read, fully
// made. Elements live in blocks of growing size (16, 16, 32, 64, ... elements), so adding
// never copies what is there.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

template <typename T>
class AppendList {
  public:
    AppendList() = default;
    AppendList(const AppendList&) = delete;
    AppendList& operator=(const AppendList&) = delete;
    ~AppendList() {
        const size_t n = m_size.load(std::memory_order_relaxed);
        for (size_t i = 0; i < n; ++i) slot(i)->~T();
        for (size_t b = 0; b < kBlocks; ++b) {
            T* block = m_blocks[b].load(std::memory_order_relaxed);
            if (block) std::allocator<T>().deallocate(block, blockCapacity(b));
        }
    }

    // Any thread: the number of elements that may be read.
    size_t size() const { return m_size.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }

    // Any thread, for i below a size() it read.
    const T& operator[](size_t i) const { return *slot(i); }
    const T& back() const { return (*this)[size() - 1]; }
    // A pointer to element i, or null when i is not below the size of the moment.
    const T* at(size_t i) const { return i < size() ? slot(i) : nullptr; }

    // The writing thread only.
    const T& push_back(T value) {
        const size_t i = m_size.load(std::memory_order_relaxed);
        const size_t b = blockOf(i);
        T* block = m_blocks[b].load(std::memory_order_relaxed);
        if (!block) {
            block = std::allocator<T>().allocate(blockCapacity(b));
            m_blocks[b].store(block, std::memory_order_relaxed);
        }
        T* element = new (block + (i - blockStart(b))) T(std::move(value));
        m_size.store(i + 1, std::memory_order_release);
        return *element;
    }

    // Iteration over the elements of one moment.
    class const_iterator {
      public:
        const_iterator(const AppendList* list, size_t i) : m_list(list), m_i(i) {}
        const T& operator*() const { return (*m_list)[m_i]; }
        const T* operator->() const { return &(*m_list)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

      private:
        const AppendList* m_list;
        size_t m_i;
    };
    struct Snapshot {
        const AppendList* list;
        size_t count;
        const_iterator begin() const { return {list, 0}; }
        const_iterator end() const { return {list, count}; }
        size_t size() const { return count; }
    };
    Snapshot snapshot() const { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    static constexpr size_t kFirst = 16;
    static constexpr size_t kBlocks = 48;

    // Block 0 and 1 hold 16 elements each, block b > 0 holds 16 << (b - 1), so block b
    // starts at 16 << (b - 1) (0 for block 0).
    static size_t blockOf(size_t i) { return i < kFirst ? 0 : std::bit_width(i / kFirst); }
    static size_t blockStart(size_t b) { return b == 0 ? 0 : kFirst << (b - 1); }
    static size_t blockCapacity(size_t b) { return b == 0 ? kFirst : kFirst << (b - 1); }

    T* slot(size_t i) const {
        const size_t b = blockOf(i);
        return m_blocks[b].load(std::memory_order_relaxed) + (i - blockStart(b));
    }

    std::array<std::atomic<T*>, kBlocks> m_blocks{};
    std::atomic<size_t> m_size{0};
};
