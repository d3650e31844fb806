// Instantiate: new scene objects from a template or as a deep copy of a live
// tree. The copy is built whole — objects, components, every field, references
// inside the tree pointed at the copy, references outside it (assets, other
// objects) kept — before it enters the scene; then Awake and OnEnable run as
// each object becomes active, so Awake sees its fields.
#pragma once

#include <string>

#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

class Transform;

/// Builds the template's tree under `parent` (null: at the root of the active
/// scene), named like its root + "(Clone)". With `worldPositionStays` the
/// template's placement is taken as world placement, else as placement
/// relative to the parent. Null when the template is malformed (the error is
/// logged and given in `error`); nothing is left in the scene then. Main thread.
Ref<SceneObject> Instantiate(const Template& original, Transform* parent = nullptr, bool worldPositionStays = false,
                             std::string* error = nullptr);

/// The template as a scene object tree that lives outside every scene: built on
/// the first call and kept by the template until it is destroyed (the tree goes
/// with it). It never becomes active, so none of its behaviours wake; scripts
/// read its name, transform and components, and Instantiate(SceneObject) copies
/// it. Null when the template is destroyed or malformed (logged). Main thread.
SceneObject* TemplateMold(const Template& original);

/// Deep-copies `original` and its descendants under `parent`, named like it +
/// "(Clone)". Without a parent, or with `worldPositionStays`, the copy takes
/// the original's world placement; else its local placement under the new
/// parent. Components are copied through their registered fields; a component
/// that cannot be created by type is left out with a warning. Null (logged)
/// when the original or the parent was destroyed. Main thread.
Ref<SceneObject> Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);

/// Builds every root of a scene template into `scene`. False when the
/// template is malformed (logged, and in `error`); the scene then gets none of
/// its objects. Main thread.
bool InstantiateScene(const SceneTemplate& scene, Scene& into, std::string* error = nullptr);

}  // namespace velmar
