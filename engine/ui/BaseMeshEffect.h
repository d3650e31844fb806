// BaseMeshEffect: a component that reshapes the mesh of the UI graphic on its object. Each time the
// graphic rebuilds its mesh, every enabled effect on the object gets the builder, in component order, after
// the graphic filled it. Enabling, disabling or changing an effect asks for a rebuild.
#pragma once

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIMeshBuilder.h"

namespace velmar {

class Graphic;

class BaseMeshEffect : public UIBehaviour {
  VELMAR_OBJECT(BaseMeshEffect, UIBehaviour)

 public:
  /// Called during the graphic's rebuild (main thread); may replace every vertex and triangle.
  virtual void ModifyMesh(UIMeshBuilder& vh) = 0;

 protected:
  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }
  /// Asks the graphic on the object (if any) to rebuild its mesh; call after a setting changed.
  void Refresh();
};

}  // namespace velmar
