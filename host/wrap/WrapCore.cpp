/*
 * Turns the tables gathered by a class builder, or a list of enumeration values, into a run of VM
 * registration calls between a start and an end call.
 */
#include "host/wrap/WrapCore.h"

namespace game::wrap {

void RegisteClass(zyn_context* ctx, const char* moduleName, const char* className, const velmar::Type& type,
                  const char* baseTypeName, cs_function constructor, const std::vector<ZynField>& fields,
                  const std::vector<ZynMethod>& methods, const std::vector<ZynMethod>& staticMethods) {
  // Module "Game" and class "Timer" give the path "Game.Timer", while the VM call below gets only
  // the short class name.
  ZynScriptManager::MapType(type, std::string(moduleName) + "." + className);
  Native::reg_class_start_t(ctx, className, baseTypeName, constructor, -1);
  // The setter is null for a member declared read-only and is passed on as it is.
  for (const ZynField& f : fields) Native::reg_getter_setter_t(ctx, f.name, f.getter, f.setter);
  for (const ZynMethod& m : methods) Native::reg_function_t(ctx, m.name, m.method, -1);
  for (const ZynMethod& m : staticMethods) Native::reg_static_function_t(ctx, m.name, m.method, -1);
  Native::reg_class_end(ctx);
}

void RegisteEnum(zyn_context* ctx, const char* name, std::initializer_list<std::pair<const char*, int>> values) {
  std::vector<std::pair<std::string, int>> named;
  named.reserve(values.size());
  for (const auto& [field, value] : values) named.emplace_back(field, value);
  // A vector argument selects the overload below, so both forms register and record through one
  // path.
  RegisteEnum(ctx, name, named);
}

void RegisteEnum(zyn_context* ctx, const char* name, const std::vector<std::pair<std::string, int>>& values) {
  Native::reg_enum_start(ctx, name);
  for (const auto& [field, value] : values) Native::reg_enum_field(ctx, field.c_str(), value);
  Native::reg_enum_end(ctx);
  // Recording happens before returning because LinkEnum ties a C++ type to the enumeration
  // registered last.
  if (ApiRecorder* recorder = ApiRecorder::Active()) recorder->AddEnum(name, values);
}

}  // namespace game::wrap
