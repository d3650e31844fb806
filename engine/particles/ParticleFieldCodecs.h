// How particle settings read and write in templates: the enumerations by name (ParticleEnums.h), a MinMaxCurve as a
// number (one constant), [min, max] (two) or an object, a MinMaxGradient as a colour or {"min": colour, "max": colour}.
// One header: every file that reads or writes these fields must see the same codecs.
#pragma once

#include <utility>

#include "engine/particles/ParticleEnums.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/FieldCodec.h"

namespace velmar {

template <>
struct FieldCodec<MinMaxCurve> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, MinMaxCurve& out, FieldReadContext& ctx) {
    MinMaxCurve c;
    if (field_codec::ReadFloat(j, c.constantMax)) {
      out = c;
      return true;
    }
    if (j.is_array()) {
      if (j.size() != 2 || !field_codec::ReadFloat(j[0], c.constantMin) ||
          !field_codec::ReadFloat(j[1], c.constantMax)) {
        return field_codec::Fail(ctx, "expected [min, max]");
      }
      c.mode = ParticleSystemCurveMode::TwoConstants;
      out = c;
      return true;
    }
    if (!j.is_object()) return field_codec::Fail(ctx, "expected a number, [min, max] or an object");
    for (const auto& [key, value] : j.items()) {
      bool ok = true;
      if (key == "mode") {
        ok = FieldCodec<ParticleSystemCurveMode>::Read(value, c.mode, ctx);
      } else if (key == "constant" || key == "constantMax") {
        ok = field_codec::ReadFloat(value, c.constantMax);
      } else if (key == "constantMin") {
        ok = field_codec::ReadFloat(value, c.constantMin);
      } else if (key == "curveMultiplier") {
        ok = field_codec::ReadFloat(value, c.curveMultiplier);
      } else {
        return field_codec::Fail(ctx, "\"" + key + "\": no such member of a curve");
      }
      if (!ok)
        return field_codec::Fail(ctx, "\"" + key + "\": " + (ctx.error.empty() ? "expected a number" : ctx.error));
    }
    out = c;
    return true;
  }
  static nlohmann::json Write(const MinMaxCurve& c, FieldWriteContext& ctx) {
    if (c.mode == ParticleSystemCurveMode::Constant) return field_codec::WriteFloat(c.constantMax);
    if (c.mode == ParticleSystemCurveMode::TwoConstants) {
      return nlohmann::json::array({field_codec::WriteFloat(c.constantMin), field_codec::WriteFloat(c.constantMax)});
    }
    // Curves themselves are set from code; the document keeps the rest.
    return {{"mode", FieldCodec<ParticleSystemCurveMode>::Write(c.mode, ctx)},
            {"constantMin", field_codec::WriteFloat(c.constantMin)},
            {"constantMax", field_codec::WriteFloat(c.constantMax)},
            {"curveMultiplier", field_codec::WriteFloat(c.curveMultiplier)}};
  }
};

template <>
struct FieldCodec<MinMaxGradient> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, MinMaxGradient& out, FieldReadContext& ctx) {
    MinMaxGradient g;
    if (j.is_array()) {
      if (!FieldCodec<Color>::Read(j, g.colorMax, ctx)) return false;
      out = g;
      return true;
    }
    if (!j.is_object() || !j.contains("min") || !j.contains("max") || j.size() != 2) {
      return field_codec::Fail(ctx, "expected a colour or {\"min\": colour, \"max\": colour}");
    }
    if (!FieldCodec<Color>::Read(j["min"], g.colorMin, ctx) || !FieldCodec<Color>::Read(j["max"], g.colorMax, ctx)) {
      return false;
    }
    g.twoColors = true;
    out = g;
    return true;
  }
  static nlohmann::json Write(const MinMaxGradient& g, FieldWriteContext& ctx) {
    if (!g.twoColors) return FieldCodec<Color>::Write(g.colorMax, ctx);
    return {{"min", FieldCodec<Color>::Write(g.colorMin, ctx)}, {"max", FieldCodec<Color>::Write(g.colorMax, ctx)}};
  }
};

}  // namespace velmar
