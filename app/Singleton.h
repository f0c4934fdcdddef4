// Single objects of the program: created on first use on the UI thread, reached from anywhere.
#pragma once

#include <atomic>

template <class T>
class Singleton {
 public:
  // Creates the object on first use. Only the UI thread calls this.
  static T* GetInstance() {
    T* p = instance_.load(std::memory_order_acquire);
    if (p == nullptr) {
      p = new T();
      instance_.store(p, std::memory_order_release);
    }
    return p;
  }

  // The object if it exists, never creating one: what other threads use.
  static T* Peek() { return instance_.load(std::memory_order_acquire); }

  // Forgets the object without deleting it: called by an object that deletes itself.
  static void Reset(T* expected) {
    instance_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  }

  // Deletes the object (if any) and clears the pointer.
  static void DestroyInstance() { delete instance_.exchange(nullptr, std::memory_order_acq_rel); }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline std::atomic<T*> instance_{nullptr};
};
