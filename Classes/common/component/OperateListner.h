#pragma once
// One subscription to a component's named event: key, callback, enable flag and the payload of
// the last event delivered to it with data.
#include <functional>
#include <string>

#include "base/ref.h"
#include "common/component/DynAny.h"

class VexComponent;

class OperateListner : public eng::Ref {
 public:
  using CallBack = std::function<void(VexComponent* sender, OperateListner* listener)>;

  static OperateListner* create();  // autoreleased, enabled

  virtual const CallBack& getCallBack() const { return callBack_; }
  virtual void setCallBack(CallBack cb) { callBack_ = std::move(cb); }
  virtual const std::string& getKey() const { return key_; }
  virtual void setKey(const std::string& key) { key_ = key; }
  virtual bool getEnable() const { return enable_; }
  virtual void setEnable(bool enable) { enable_ = enable; }
  virtual bool init() { return true; }

  // Payload of the last event delivered with data; kept after the callback returns.
  DynAny data;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  OperateListner() = default;

 private:
  CallBack callBack_;
  std::string key_;
  bool enable_ = true;
};
