#pragma once
// A process-wide single instance made on first use and never destroyed.

template <class T>
class SingleInstance {
 public:
  static T* getInstance() {
    if (!instance) instance = new T();
    return instance;
  }
  static T* instance;

 protected:
  SingleInstance() = default;
};

template <class T>
T* SingleInstance<T>::instance = nullptr;
