// Enumerations of the device: language, network, screen, battery.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// The language of the device's user interface.
enum class SystemLanguage : int32_t {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Hugarian = Hungarian,  // the engine's own spelling, beside the right one
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};

/// How the device reaches the network now.
enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

/// The orientation the screen shows the game in.
enum class ScreenOrientation : int32_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
  Landscape = LandscapeLeft,
};

/// The state of the device's battery.
enum class BatteryStatus : int32_t {
  Unknown = 0,
  Charging = 1,
  Discharging = 2,
  NotCharging = 3,
  Full = 4,
};

/// Kinds of device.
enum class DeviceType : int32_t {
  Unknown = 0,
  Handheld = 1,
  Console = 2,
  Desktop = 3,
};

/// The operating system family of a desktop.
enum class OperatingSystemFamily : int32_t {
  Other = 0,
  MacOSX = 1,
  Windows = 2,
  Linux = 3,
};

/// How the device is held.
enum class DeviceOrientation : int32_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};

/// How a desktop window fills the screen.
enum class FullScreenMode : int32_t {
  ExclusiveFullScreen = 0,
  FullScreenWindow = 1,
  MaximizedWindow = 2,
  Windowed = 3,
};

template <>
struct EnumNames<SystemLanguage> {
  using E = SystemLanguage;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Afrikaans, "Afrikaans"},
      {E::Arabic, "Arabic"},
      {E::Basque, "Basque"},
      {E::Belarusian, "Belarusian"},
      {E::Bulgarian, "Bulgarian"},
      {E::Catalan, "Catalan"},
      {E::Chinese, "Chinese"},
      {E::Czech, "Czech"},
      {E::Danish, "Danish"},
      {E::Dutch, "Dutch"},
      {E::English, "English"},
      {E::Estonian, "Estonian"},
      {E::Faroese, "Faroese"},
      {E::Finnish, "Finnish"},
      {E::French, "French"},
      {E::German, "German"},
      {E::Greek, "Greek"},
      {E::Hebrew, "Hebrew"},
      {E::Hungarian, "Hungarian"},
      {E::Hugarian, "Hugarian"},
      {E::Icelandic, "Icelandic"},
      {E::Indonesian, "Indonesian"},
      {E::Italian, "Italian"},
      {E::Japanese, "Japanese"},
      {E::Korean, "Korean"},
      {E::Latvian, "Latvian"},
      {E::Lithuanian, "Lithuanian"},
      {E::Norwegian, "Norwegian"},
      {E::Polish, "Polish"},
      {E::Portuguese, "Portuguese"},
      {E::Romanian, "Romanian"},
      {E::Russian, "Russian"},
      {E::SerboCroatian, "SerboCroatian"},
      {E::Slovak, "Slovak"},
      {E::Slovenian, "Slovenian"},
      {E::Spanish, "Spanish"},
      {E::Swedish, "Swedish"},
      {E::Thai, "Thai"},
      {E::Turkish, "Turkish"},
      {E::Ukrainian, "Ukrainian"},
      {E::Vietnamese, "Vietnamese"},
      {E::ChineseSimplified, "ChineseSimplified"},
      {E::ChineseTraditional, "ChineseTraditional"},
      {E::Unknown, "Unknown"},
  };
};

template <>
struct EnumNames<NetworkReachability> {
  using E = NetworkReachability;
  static constexpr std::pair<E, const char*> values[] = {
      {E::NotReachable, "NotReachable"},
      {E::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
      {E::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"},
  };
};

template <>
struct EnumNames<ScreenOrientation> {
  using E = ScreenOrientation;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Unknown, "Unknown"},
      {E::Portrait, "Portrait"},
      {E::PortraitUpsideDown, "PortraitUpsideDown"},
      {E::LandscapeLeft, "LandscapeLeft"},
      {E::LandscapeRight, "LandscapeRight"},
      {E::AutoRotation, "AutoRotation"},
      {E::Landscape, "Landscape"},
  };
};

template <>
struct EnumNames<BatteryStatus> {
  using E = BatteryStatus;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Unknown, "Unknown"},
      {E::Charging, "Charging"},
      {E::Discharging, "Discharging"},
      {E::NotCharging, "NotCharging"},
      {E::Full, "Full"},
  };
};

template <>
struct EnumNames<DeviceType> {
  using E = DeviceType;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Unknown, "Unknown"},
      {E::Handheld, "Handheld"},
      {E::Console, "Console"},
      {E::Desktop, "Desktop"},
  };
};

template <>
struct EnumNames<OperatingSystemFamily> {
  using E = OperatingSystemFamily;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Other, "Other"},
      {E::MacOSX, "MacOSX"},
      {E::Windows, "Windows"},
      {E::Linux, "Linux"},
  };
};

template <>
struct EnumNames<DeviceOrientation> {
  using E = DeviceOrientation;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Unknown, "Unknown"},
      {E::Portrait, "Portrait"},
      {E::PortraitUpsideDown, "PortraitUpsideDown"},
      {E::LandscapeLeft, "LandscapeLeft"},
      {E::LandscapeRight, "LandscapeRight"},
      {E::FaceUp, "FaceUp"},
      {E::FaceDown, "FaceDown"},
  };
};

template <>
struct EnumNames<FullScreenMode> {
  using E = FullScreenMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::ExclusiveFullScreen, "ExclusiveFullScreen"},
      {E::FullScreenWindow, "FullScreenWindow"},
      {E::MaximizedWindow, "MaximizedWindow"},
      {E::Windowed, "Windowed"},
  };
};

}  // namespace velmar
