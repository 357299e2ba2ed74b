#pragma once

#include "model/KWObject.h"

// The class-information and copy declarations every concrete model class repeats.
#define KW_MODEL_CLASS()                                                                           \
public:                                                                                            \
  static const ::kw::KWClassInfo& staticClassInfo();                                               \
  const ::kw::KWClassInfo& classInfo() const override {                                            \
    return staticClassInfo();                                                                      \
  }                                                                                                \
  ::kw::KWObjectRef copy() const override;
