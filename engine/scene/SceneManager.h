// SceneManager: builds scenes by name and swaps them. Loading a scene happens
// at the end of the frame: every object not marked to survive scene loads is
// destroyed, then the new scene's builder creates its objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace velmar {

class SceneManager {
 public:
  /// Creates the objects of a scene; runs with that scene active.
  using Builder = std::function<void(Scene&)>;
  /// Called after a scene was built (scene, number of loads so far).
  using LoadedListener = std::function<void(Scene&)>;

  /// Registers (or replaces) the builder of the scene `name`.
  static void RegisterBuilder(std::string name, Builder builder);
  /// Another source of scenes; asked when no builder of that name is
  /// registered. Returns false when it has none. Scene templates of open
  /// bundles and of the application's resources folder are asked last.
  using Resolver = std::function<bool(std::string_view name, Builder& out)>;
  static void AddResolver(Resolver resolver);
  [[nodiscard]] static bool HasScene(std::string_view name);

  /// Asks for the scene to be loaded at the end of the frame. Returns false
  /// (and logs an error) when no scene of that name is known.
  static bool LoadScene(std::string_view name);
  /// The scene new objects go to.
  [[nodiscard]] static Scene& GetActiveScene();
  /// Holds the objects marked to survive scene loads.
  [[nodiscard]] static Scene& DontDestroyOnLoadScene();
  static void AddLoadedListener(LoadedListener listener);
  /// True while a requested load waits for the end of the frame.
  [[nodiscard]] static bool IsLoadPending();

  /// Runs a pending load now (the frame loop calls this at the end of a frame).
  static void ProcessPendingLoad();
  /// Destroys every object of every scene and forgets pending loads, builders
  /// stay registered unless `forgetBuilders` (tests).
  static void Reset(bool forgetBuilders = false);
};

}  // namespace velmar
