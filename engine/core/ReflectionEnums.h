// The runtime's reflection enumerations that scripts pass to member lookups.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// Kinds of a type's members, as flags.
enum class MemberTypes : int32_t {
  Constructor = 1,
  Event = 2,
  Field = 4,
  Method = 8,
  Property = 16,
  TypeInfo = 32,
  Custom = 64,
  NestedType = 128,
  All = 191,
};

/// Which members a member lookup considers, as flags.
enum class BindingFlags : int32_t {
  Default = 0,
  IgnoreCase = 1,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
  FlattenHierarchy = 64,
  InvokeMethod = 256,
  CreateInstance = 512,
  GetField = 1024,
  SetField = 2048,
  GetProperty = 4096,
  SetProperty = 8192,
  PutDispProperty = 16384,
  PutRefDispProperty = 32768,
  ExactBinding = 65536,
  SuppressChangeType = 131072,
  OptionalParamBinding = 262144,
  IgnoreReturn = 16777216,
  DoNotWrapExceptions = 33554432,
};

template <>
struct EnumNames<MemberTypes> {
  using E = MemberTypes;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Constructor, "Constructor"},
      {E::Event, "Event"},
      {E::Field, "Field"},
      {E::Method, "Method"},
      {E::Property, "Property"},
      {E::TypeInfo, "TypeInfo"},
      {E::Custom, "Custom"},
      {E::NestedType, "NestedType"},
      {E::All, "All"},
  };
};

template <>
struct EnumNames<BindingFlags> {
  using E = BindingFlags;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Default, "Default"},
      {E::IgnoreCase, "IgnoreCase"},
      {E::DeclaredOnly, "DeclaredOnly"},
      {E::Instance, "Instance"},
      {E::Static, "Static"},
      {E::Public, "Public"},
      {E::NonPublic, "NonPublic"},
      {E::FlattenHierarchy, "FlattenHierarchy"},
      {E::InvokeMethod, "InvokeMethod"},
      {E::CreateInstance, "CreateInstance"},
      {E::GetField, "GetField"},
      {E::SetField, "SetField"},
      {E::GetProperty, "GetProperty"},
      {E::SetProperty, "SetProperty"},
      {E::PutDispProperty, "PutDispProperty"},
      {E::PutRefDispProperty, "PutRefDispProperty"},
      {E::ExactBinding, "ExactBinding"},
      {E::SuppressChangeType, "SuppressChangeType"},
      {E::OptionalParamBinding, "OptionalParamBinding"},
      {E::IgnoreReturn, "IgnoreReturn"},
      {E::DoNotWrapExceptions, "DoNotWrapExceptions"},
  };
};

}  // namespace velmar
