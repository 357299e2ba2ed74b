#pragma once
// The parts every comparer writes the same way, written once: a comparer's single class object
// with its node factory, and a node class's copy factory.

#include "difference/KWDifferenceBase.h"

#include <memory>
#include <utility>

namespace kw {

// `Derived` is the comparer, `Base` the comparer family it refines (KWDifferenceObjectsClass,
// KWDifferenceObjectClass), `Node` the node class its differences are made of.
template <class Derived, class Base, class Node>
class KWComparerClass : public Base {
public:
  static const Derived& shared() {
    // Comparers keep their constructors protected, so this is the only instance.
    struct Instance final : Derived {
      Instance() {}
    };
    static const Instance instance;
    return instance;
  }

  decltype(std::declval<const Base&>().newNode()) newNode() const override {
    return std::make_shared<Node>();
  }
};

// A node class whose copies start as a default-constructed `Derived`.
template <class Derived, class Base>
class KWDifferenceNode : public Base {
public:
  using Base::Base;

protected:
  KWDifferenceRef newInstance() const override { return std::make_shared<Derived>(); }
};

} // namespace kw
