// The engine value types that cross into scripts in Agent boxes, with the
// script class names their boxes are registered under.
#pragma once

#include <cstdint>

#include "engine/anim/Keyframe.h"
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Color32.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/RectOffset.h"
#include "engine/core/Vector.h"
#include "host/script/Agent.h"

MORLUNE_VALUE_TYPE(velmar::Vector2, "Vector2")
MORLUNE_VALUE_TYPE(velmar::Vector3, "Vector3")
MORLUNE_VALUE_TYPE(velmar::Vector4, "Vector4")
MORLUNE_VALUE_TYPE(velmar::Quaternion, "Quaternion")
MORLUNE_VALUE_TYPE(velmar::Color, "Color")
MORLUNE_VALUE_TYPE(velmar::Color32, "Color32")
MORLUNE_VALUE_TYPE(velmar::Rect, "Rect")
MORLUNE_VALUE_TYPE(velmar::RectOffset, "RectOffset")
MORLUNE_VALUE_TYPE(velmar::Bounds, "Bounds")
MORLUNE_VALUE_TYPE(velmar::Matrix4x4, "Matrix4x4")
MORLUNE_VALUE_TYPE(velmar::Keyframe, "Keyframe")
