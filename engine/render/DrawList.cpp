/*
 * Turns gathered triangles into GL draws, one for each run of equal state. SetState opens a run
 * and must come before the first triangle, since AddTriangle and AddQuad add to the last run's
 * count. Submit then uploads both arrays once and walks the runs, setting program, blending,
 * depth, stencil and uniforms for each. The GL buffers and the uniform locations are static and
 * shared by the lists, made on first use and dropped by ReleaseBuffers.
 */
#include "engine/render/DrawList.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/assets/Material.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuObjects.h"

namespace velmar {

namespace {

// GL names, 0 until the first Submit makes them. One set is enough because each Submit replaces
// the whole contents.
struct Buffers {
  GLuint vao = 0, vbo = 0, ibo = 0;
};

Buffers& B() {
  static Buffers b;
  return b;
}

// Uniform locations of one program, looked up once.
struct ProgramInfo {
  GLint viewProj = -1, clipRect = -1, clipOn = -1, alphaClip = -1;
  struct Sampler {
    std::string name;
    GLint location;
    GLint st;  // "<name>_ST", or -1
  };
  std::vector<Sampler> samplers;
  struct Value {
    std::string name;
    GLint location;
    // Picks glUniform4f or glUniform1f in Submit; other types are skipped there.
    GLenum type;
  };
  std::vector<Value> values;
};

std::unordered_map<GLuint, ProgramInfo>& Infos() {
  static std::unordered_map<GLuint, ProgramInfo> infos;
  return infos;
}

ProgramInfo& Info(GLuint program) {
  // Finds or inserts in one lookup. References into an unordered_map survive later insertions, so
  // the result stays valid until ReleaseBuffers clears the map.
  auto [it, fresh] = Infos().try_emplace(program);
  if (!fresh) return it->second;
  ProgramInfo& info = it->second;
  info.viewProj = glGetUniformLocation(program, "u_viewProj");
  info.clipRect = glGetUniformLocation(program, "_ClipRect");
  info.clipOn = glGetUniformLocation(program, "u_clipOn");
  info.alphaClip = glGetUniformLocation(program, "u_alphaClip");
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    std::string n = name;
    // Submit sets these itself, so they must not be looked up as material properties.
    if (n.starts_with("u_") || n == "_ClipRect") continue;
    const GLint loc = glGetUniformLocation(program, name);
    // A sampler takes its "_ST" vector along, and the branch below leaves such vectors out, or
    // they would be overwritten with a material colour.
    if (type == GL_SAMPLER_2D) {
      info.samplers.push_back({n, loc, glGetUniformLocation(program, (n + "_ST").c_str())});
    } else if (!n.ends_with("_ST")) {
      info.values.push_back({n, loc, type});
    }
  }
  return info;
}

// The stencil value counts the masks covering a pixel. An outer mask pushes at ref 0 and leaves 1,
// its children test for 1, and a mask inside pushes 1 to 2, so only the overlap of both shapes
// passes. Pops undo this in reverse.
void ApplyStencil(const DrawState& s) {
  if (s.stencil == StencilMode::Off) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, s.stencilRef, 0xff);
  glStencilMask(0xff);
  switch (s.stencil) {
    case StencilMode::Push:
      glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
      break;
    case StencilMode::Pop:
      // The mask's shape is drawn over stencil == ref + 1 (where it was pushed) back down to ref.
      glStencilFunc(GL_EQUAL, s.stencilRef + 1, 0xff);
      glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
      break;
    default:
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      break;
  }
}

}  // namespace

void DrawList::Clear() noexcept {
  // Clearing a vector keeps its capacity, so a list reused each frame soon stops allocating.
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void DrawList::Reserve(size_t vertices, size_t indices) {
  vertices_.reserve(vertices_.size() + vertices);
  indices_.reserve(indices_.size() + indices);
}

void DrawList::SetState(const DrawState& state) {
  if (!commands_.empty() && commands_.back().state == state) return;
  // An empty run is reused for the new state. Its start is still right, as no index was added
  // since.
  if (!commands_.empty() && commands_.back().count == 0) {
    commands_.back().state = state;
    return;
  }
  commands_.push_back({state, static_cast<uint32_t>(indices_.size()), 0});
}

size_t DrawList::drawCount() const noexcept {
  size_t n = 0;
  for (const Command& c : commands_) n += c.count > 0 ? 1 : 0;
  return n;
}

void DrawList::ReleaseBuffers() noexcept {
  Buffers& b = B();
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.ibo) glDeleteBuffers(1, &b.ibo);
  b = {};
  // A new context may hand out the same program names with other uniform locations.
  Infos().clear();
}

void DrawList::Submit(const Matrix4x4& viewProjection) {
  if (indices_.empty()) return;
  Buffers& b = B();
  if (b.vao == 0) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    // The vertex array records the attribute layout and the index buffer binding, so this is done
    // once. Each attribute pointer captures the array buffer bound at that moment, and locations 0
    // to 3 follow kVertexAttributeNames.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    const GLsizei stride = sizeof(DrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, clipX)));
  }
  glBindVertexArray(b.vao);
  // The vertex array does not record this binding, so the upload needs it set again.
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(DrawVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STREAM_DRAW);

  float vp[16];
  for (int i = 0; i < 16; ++i) vp[i] = viewProjection[i];
  GLuint current = 0;
  const DrawState* last = nullptr;
  for (const Command& c : commands_) {
    if (c.count == 0) continue;
    const DrawState& s = c.state;
    const BuiltinShader& shader = s.shader ? *s.shader : BuiltinShaders::Error();
    GLuint program = GpuObjects::Program(shader);
    // Skipping leaves `last` at the run whose state was really set.
    if (program == 0) continue;
    ProgramInfo& info = Info(program);
    if (program != current) {
      glUseProgram(program);
      // Uniforms belong to a program, so the matrix is sent again at each switch.
      glUniformMatrix4fv(info.viewProj, 1, GL_FALSE, vp);
      current = program;
    }
    if (!last || last->shader != s.shader) {
      if (shader.blend && shader.additive) {
        glEnable(GL_BLEND);
        // Adds colour and keeps the target's alpha: 0.8 at alpha 0.5 over 0.3 gives 0.7.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      } else if (shader.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage accumulates: 0.5 over 0.5 gives 0.75, where
        // the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      if (shader.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      glDepthMask(shader.depthWrite ? GL_TRUE : GL_FALSE);
    }
    const bool colorWrite = s.colorWrite && s.stencil != StencilMode::Pop;
    glColorMask(colorWrite, colorWrite, colorWrite, colorWrite);
    ApplyStencil(s);
    // Material values by name; the main texture may come from the sprite or image instead.
    int32_t unit = 0;
    for (const ProgramInfo::Sampler& sampler : info.samplers) {
      Texture* t = nullptr;
      if (sampler.name == "_MainTex" && s.mainTexture) {
        t = s.mainTexture;
      } else if (s.material) {
        t = s.material->GetTexture(sampler.name).Get();
      }
      GpuObjects::BindTexture(t, unit);
      glUniform1i(sampler.location, unit);
      if (sampler.st >= 0) {
        const Vector4 st = s.material ? s.material->GetTextureST(sampler.name) : Vector4{1, 1, 0, 0};
        glUniform4f(sampler.st, st.x, st.y, st.z, st.w);
      }
      ++unit;
    }
    // Sent for every run, because a program keeps the previous material's values.
    for (const ProgramInfo::Value& value : info.values) {
      if (value.type == GL_FLOAT_VEC4) {
        Vector4 v = s.material ? s.material->GetColor(value.name) : Vector4{1, 1, 1, 1};
        glUniform4f(value.location, v.x, v.y, v.z, v.w);
      } else if (value.type == GL_FLOAT) {
        glUniform1f(value.location, s.material ? s.material->GetFloat(value.name) : 0.0f);
      }
    }
    if (info.clipOn >= 0) glUniform1f(info.clipOn, s.clip ? 1.0f : 0.0f);
    if (info.alphaClip >= 0) {
      // Push and Pop need the same setting to cover the same pixels, or counts would stay behind.
      glUniform1f(info.alphaClip, s.stencil == StencilMode::Push || s.stencil == StencilMode::Pop ? 1.0f : 0.0f);
    }
    if (info.clipRect >= 0 && s.clip) glUniform4fv(info.clipRect, 1, s.clipRect);
    // The last argument is a byte offset into the index buffer: first = 6 gives 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.first) * sizeof(uint32_t)));
    last = &s;
  }
  // glClear obeys the colour and depth masks, so they are opened again for whatever follows.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace velmar
