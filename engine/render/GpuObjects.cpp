/*
 * Mirrors engine textures and built-in shaders as GL objects, created when first needed. Binding a
 * texture compares the state recorded in its GpuLink with its current size, format and counters,
 * then creates, uploads or adjusts what differs. A mutex-guarded registry tracks textures owning
 * GL names, so they can be freed one by one or all together at shutdown. Names given up on other
 * threads wait in a queue that DeleteReleased empties on the context's thread. OnDeviceOpened
 * comes first, on that thread; OnDeviceClosing needs the context still current.
 */
#include "engine/render/GpuObjects.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/RenderTexture.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/render/Gl.h"
#include "engine/render/GraphicsDevice.h"

namespace velmar {

namespace {

// GL names of a texture destroyed on another thread, waiting for the drawing thread.
struct ReleasedNames {
  GLuint texture = 0, framebuffer = 0, depthStencil = 0;
};

// The programs and the white texture have no lock: they belong to the context's thread alone.
struct GpuState {
  std::thread::id glThread;               // the thread the device was opened on: the context's
  std::mutex mutex;                       // guards `textures` and `released` (textures die on any thread)
  std::unordered_set<Texture*> textures;  // borrowed: each leaves the set as it is released
  std::vector<ReleasedNames> released;
  std::unordered_map<const BuiltinShader*, GLuint> programs;
  GLuint white = 0;
};

GpuState& G() {
  static GpuState s;
  return s;
}

// Zero marks a name that was never created. Call it only where the GL context is current.
void DeleteNames(const ReleasedNames& n) noexcept {
  if (n.texture) glDeleteTextures(1, &n.texture);
  if (n.framebuffer) glDeleteFramebuffers(1, &n.framebuffer);
  if (n.depthStencil) glDeleteRenderbuffers(1, &n.depthStencil);
}

// Takes the texture's GPU names off it.
ReleasedNames TakeNames(Texture& t) noexcept {
  Texture::GpuLink& link = t.gpu();
  ReleasedNames n{link.name, 0, 0};
  if (auto* rt = dynamic_cast<RenderTexture*>(&t)) {
    RenderTexture::GpuTarget& target = rt->gpuTarget();
    n.framebuffer = target.framebuffer;
    n.depthStencil = target.depthStencil;
    target = {};
  }
  // With the link reset, the returned struct is the sole holder of the names, so they are deleted
  // once.
  link = {};
  return n;
}

// The set absorbs repeats, which matters because AllocateTarget calls this on every resize. The
// mutex is not recursive, so callers must not hold it.
void Track(Texture* t) {
  GpuState& g = G();
  std::lock_guard lock(g.mutex);
  g.textures.insert(t);
}

// OpenGL ES 3.0 has no mirror-once mode, so MirrorOnce keeps mirroring like Mirror.
GLint GlWrap(TextureWrapMode m) {
  switch (m) {
    case TextureWrapMode::Clamp:
      return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
    case TextureWrapMode::MirrorOnce:
      return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat:
      break;
  }
  return GL_REPEAT;
}

// Sets parameters on whatever is bound to the active unit, so t must be bound first. Recording
// samplerCount lets later binds skip this work until the settings change.
void ApplySampler(Texture& t, bool hasMips) {
  const FilterMode f = t.filterMode();
  GLint mag = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  // A mipmap filter on a texture without a full mip chain makes it incomplete, and it would sample
  // as black. Magnification has no mipmap modes, so only min changes.
  if (hasMips) {
    min = f == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
          : f == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                      : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlWrap(t.wrapModeU()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlWrap(t.wrapModeV()));
  t.gpu().sampler = t.samplerCount();
}

struct GlFormat {
  GLint internal;
  GLenum format;
};

GlFormat FormatOf(TextureFormat f) {
  switch (f) {
    case TextureFormat::Alpha8:
      // Alpha-only textures sample as (0, 0, 0, a) in GLES 3 with R8 + swizzle; set below.
      return {GL_R8, GL_RED};
    case TextureFormat::RGB24:
      return {GL_RGB8, GL_RGB};
    case TextureFormat::RGBA32:
      break;
  }
  return {GL_RGBA8, GL_RGBA};
}

// Expects t to be bound. Sends the changed rectangle if storage fits and one is known, the whole
// image if only the storage fits, and otherwise allocates new storage.
void Upload(Texture2D& t) {
  Texture::GpuLink& link = t.gpu();
  const GlFormat fmt = FormatOf(t.format());
  const int32_t bpp = BytesPerPixel(t.format());
  const std::span<const uint8_t> pixels = t.GetRawTextureData();
  const Texture2D::Region changed = t.TakeChangedRegion();
  const bool mips = t.mipChain();
  // Rows are tightly packed. Under GL's default alignment of 4, a 3-pixel RGB24 row of 9 bytes
  // would be read as 12 and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool sameStorage = link.width == t.width() && link.height == t.height() &&
                           link.format == static_cast<int32_t>(t.format()) && link.name != 0 && link.uploaded != 0;
  if (sameStorage && changed.w > 0) {
    // The rectangle's rows lie a full texture width apart in memory, not changed.w apart.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
    // For a 64-wide RGBA32 texture with a change at x 8, y 2, the first byte is (2 * 64 + 8) * 4 =
    // 544.
    const uint8_t* first =
        pixels.data() + (static_cast<size_t>(changed.y) * static_cast<size_t>(t.width()) + changed.x) * bpp;
    glTexSubImage2D(GL_TEXTURE_2D, 0, changed.x, changed.y, changed.w, changed.h, fmt.format, GL_UNSIGNED_BYTE, first);
    // Row length is context state; left set, it would distort later uploads of other widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  } else if (sameStorage) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), fmt.format, GL_UNSIGNED_BYTE, pixels.data());
  } else if (!pixels.empty()) {
    glTexImage2D(GL_TEXTURE_2D, 0, fmt.internal, t.width(), t.height(), 0, fmt.format, GL_UNSIGNED_BYTE, pixels.data());
    if (t.format() == TextureFormat::Alpha8) {
      // Colour reads as one and alpha comes from the stored channel: a byte of 255 samples as (1,
      // 1, 1, 1), a byte of 0 as (1, 1, 1, 0).
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    link.width = t.width();
    link.height = t.height();
    link.format = static_cast<int32_t>(t.format());
  }
  // Only level 0 was written, so even a partial change needs the smaller levels rebuilt.
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  // uploaded is never 0 after an upload, so that 0 can mean "nothing uploaded yet".
  link.uploaded = t.updateCount() == 0 ? 1u : t.updateCount();
  // Makes BindTexture's following check reapply the sampler settings whenever samplerCount is
  // nonzero.
  link.sampler = 0;
}

// Existing names are kept and only their storage is respecified, so a resize creates no additional
// GL objects.
void AllocateTarget(RenderTexture& rt) {
  Texture::GpuLink& link = rt.gpu();
  RenderTexture::GpuTarget& target = rt.gpuTarget();
  if (link.name == 0) glGenTextures(1, &link.name);
  glBindTexture(GL_TEXTURE_2D, link.name);
  // Null pixels reserve storage with undefined contents until something is drawn or cleared.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ApplySampler(rt, false);
  if (target.framebuffer == 0) glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, link.name, 0);
  if (rt.depth() > 0) {
    if (target.depthStencil == 0) glGenRenderbuffers(1, &target.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthStencil);
  }
  link.width = rt.width();
  link.height = rt.height();
  link.uploaded = rt.updateCount() == 0 ? 1u : rt.updateCount();
  Track(&rt);
}

}  // namespace

void GpuObjects::OnDeviceOpened() {
  G().glThread = std::this_thread::get_id();
  Texture::releaseGpu = [](Texture& t) noexcept { GpuObjects::Release(t); };
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &G().white);
  glBindTexture(GL_TEXTURE_2D, G().white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GpuObjects::OnDeviceClosing() noexcept {
  GpuState& g = G();
  DrawList::ReleaseBuffers();
  (void)DeleteReleased();
  {
    std::lock_guard lock(g.mutex);
    // Taking the names also resets each link, so a texture that outlives the device does not keep
    // dead names.
    for (Texture* t : g.textures) DeleteNames(TakeNames(*t));
    g.textures.clear();
  }
  for (auto& [shader, program] : g.programs) {
    if (program) glDeleteProgram(program);
  }
  g.programs.clear();
  if (g.white) glDeleteTextures(1, &g.white);
  g.white = 0;
  Texture::releaseGpu = nullptr;
}

void GpuObjects::Release(Texture& texture) noexcept {
  GpuState& g = G();
  std::unique_lock lock(g.mutex);
  // Untracked textures own no names here, which also makes a second release harmless.
  if (g.textures.erase(&texture) == 0) return;
  const ReleasedNames names = TakeNames(texture);
  if (std::this_thread::get_id() != g.glThread) {
    g.released.push_back(names);  // for the drawing thread's next frame
    return;
  }
  // The GL calls need no lock, so other threads are not held up by the driver.
  lock.unlock();
  DeleteNames(names);
}

// Must run on the context's thread. The result counts released textures, not individual GL names:
// a render texture with three names counts as one.
int32_t GpuObjects::DeleteReleased() noexcept {
  GpuState& g = G();
  std::vector<ReleasedNames> names;
  {
    std::lock_guard lock(g.mutex);
    // Swapping keeps the lock short; releases arriving during the deletes wait for the next call.
    names.swap(g.released);
  }
  for (const ReleasedNames& n : names) DeleteNames(n);
  return static_cast<int32_t>(names.size());
}

int32_t GpuObjects::liveTextureCount() noexcept {
  GpuState& g = G();
  std::lock_guard lock(g.mutex);
  return static_cast<int32_t>(g.textures.size());
}

// Fails only when no device is open. Textures without usable pixels bind as white, so a shader
// multiplying by the sample keeps its own colour.
bool GpuObjects::BindTexture(Texture* texture, int32_t unit) {
  if (!GraphicsDevice::isOpen()) return false;
  glActiveTexture(GL_TEXTURE0 + unit);
  if (texture == nullptr || texture->IsDestroyed()) {
    glBindTexture(GL_TEXTURE_2D, G().white);
    return true;
  }
  Texture::GpuLink& link = texture->gpu();
  if (auto* rt = dynamic_cast<RenderTexture*>(texture)) {
    // Only size is compared: a render texture's pixels are produced on the GPU, so there is
    // nothing to upload.
    if (link.name == 0 || link.width != rt->width() || link.height != rt->height()) AllocateTarget(*rt);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, link.name);
  } else if (auto* t2 = dynamic_cast<Texture2D*>(texture)) {
    if (t2->width() <= 0 || t2->GetRawTextureData().empty()) {
      glBindTexture(GL_TEXTURE_2D, G().white);
      return true;
    }
    if (link.name == 0) {
      glGenTextures(1, &link.name);
      Track(texture);
    }
    glBindTexture(GL_TEXTURE_2D, link.name);
    const uint32_t want = t2->updateCount() == 0 ? 1u : t2->updateCount();
    if (link.uploaded != want) Upload(*t2);
    // Must follow Upload, which clears the recorded sampler count.
    if (link.sampler != texture->samplerCount()) ApplySampler(*texture, t2->mipChain());
  } else {
    glBindTexture(GL_TEXTURE_2D, G().white);
    return true;
  }
  // Acts on render textures, which have no mips; for a Texture2D the check above has already
  // matched the counts.
  if (link.sampler != texture->samplerCount()) ApplySampler(*texture, false);
  return true;
}

uint32_t GpuObjects::Framebuffer(RenderTexture& target) {
  if (!GraphicsDevice::isOpen()) return 0;
  Texture::GpuLink& link = target.gpu();
  if (link.name == 0 || link.width != target.width() || link.height != target.height() ||
      target.gpuTarget().framebuffer == 0) {
    AllocateTarget(target);
  }
  return target.gpuTarget().framebuffer;
}

namespace {

// Returns 0 on failure and writes log only then; messages longer than 2047 characters are cut.
GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
    log = buffer;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Programs are cached by the shader's address, so a shader must stay in place while its entry
// exists.
uint32_t GpuObjects::Program(const BuiltinShader& shader) {
  if (!GraphicsDevice::isOpen()) return 0;
  GpuState& g = G();
  if (auto it = g.programs.find(&shader); it != g.programs.end()) return it->second;
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, shader.VertexSource(), log);
  // Skipped after a vertex failure, so the log keeps that first error.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, shader.FragmentSource(), log) : 0;
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    for (int i = 0; i < kVertexAttributeCount; ++i) glBindAttribLocation(program, i, kVertexAttributeNames[i]);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buffer[2048] = {};
      glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
      log = buffer;
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A linked program keeps its attached shaders alive until it is deleted itself.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program) Log::Error("shader \"" + shader.name + "\" does not build: " + log);
  // Failures are stored as 0 too, so a broken shader is compiled and reported once instead of at
  // every request.
  g.programs.emplace(&shader, program);
  return program;
}

}  // namespace velmar
