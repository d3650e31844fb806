#include "engine/render/GraphicsDevice.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <link.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuObjects.h"

namespace velmar {

namespace {

struct DeviceState {
  bool open = false;
  bool windowed = false;
  // Headless
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  // Windowed
  SDL_Window* window = nullptr;
  SDL_GLContext glContext = nullptr;
  int32_t windowWidth = 0, windowHeight = 0;  // the window's size as last seen (the screen follows it)
  bool windowFullScreen = false;               // the window covers the desktop (Screen.fullScreen)
  // The screen: an off-screen colour + depth/stencil target of Screen's size.
  GLuint fbo = 0, color = 0, depthStencil = 0;
  int32_t fboWidth = 0, fboHeight = 0;
  std::string renderer, version, vendor;
  int32_t maxTextureSize = 0;
};

DeviceState& D() {
  static DeviceState s;
  return s;
}

// Every frame the driver allocates megabytes and frees them once the frame is drawn (Mesa's software
// rasteriser bins a frame's triangles in 64 KB blocks). glibc hands the freed top of the heap back to the
// system each time, so the next frame faults those pages in again: about a thousand page faults and a
// quarter of the main thread's time in a frame of 10,000 sprites. Keeping up to 64 MB of freed heap
// stops that; allocations above the mmap threshold still go straight back.
void KeepFreedHeap() noexcept {
#if defined(__GLIBC__)
  static const bool once = [] { return mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1; }();
  (void)once;
#endif
}

// The GL driver's shared objects (Mesa's DRI driver and the LLVM it compiles shaders with) stay loaded to
// the end of the process. EGL would unload them when the device closes, and what they keep to the end of
// the process would then show as leaks from an unknown module, which no leak check can tell from ours;
// loaded, they are named (and the sanitized builds' suppressions name them).
void PinDriverModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") || std::strstr(name, "libLLVM"))) {
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool OpenHeadless(std::string* error) {
  DeviceState& d = D();
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d.display == EGL_NO_DISPLAY) d.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d.display == EGL_NO_DISPLAY) return Fail(error, "no EGL display (is Mesa's EGL installed? libegl-mesa0)");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(d.display, &major, &minor)) {
    d.display = EGL_NO_DISPLAY;
    return Fail(error, "EGL could not be initialised (no GPU driver and no software rasteriser: libgl1-mesa-dri)");
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail(error, "EGL has no OpenGL ES");
  // No surface and no config: the screen is a frame buffer of our own (EGL_KHR_surfaceless_context,
  // EGL_KHR_no_config_context, both in Mesa).
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  d.context = eglCreateContext(d.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (d.context == EGL_NO_CONTEXT) return Fail(error, "no OpenGL ES 3.0 context from EGL");
  if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, d.context)) {
    return Fail(error, "the OpenGL ES context cannot be used without a surface");
  }
  return true;
}

bool OpenWindow(const GraphicsDevice::Options& o, std::string* error) {
  DeviceState& d = D();
  // GLES through EGL on X11 as well, so the same Mesa driver draws in both modes.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Touches arrive as touches; mouse events made up from them would click twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // With an X display named, ask for X11 alone: SDL would otherwise fall back to a driver that shows
  // nothing when the display cannot be reached, and the reason would be lost.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(chosen && *chosen) && x11 && *x11 && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Fail(error, std::string("no display for a window: ") + SDL_GetError());
  }
  // Without a display SDL falls back to drivers that show nothing; a window nobody sees is no window.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(chosen && *chosen)) {
    return Fail(error,
                "no display for a window (DISPLAY and WAYLAND_DISPLAY are unset); run without --window "
                "to draw headless");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const int w = o.width > 0 ? o.width : Screen::width();
  const int h = o.height > 0 ? o.height : Screen::height();
  d.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!d.window) return Fail(error, std::string("the window could not be opened: ") + SDL_GetError());
  d.glContext = SDL_GL_CreateContext(d.window);
  if (!d.glContext) return Fail(error, std::string("no OpenGL ES 3.0 context for the window: ") + SDL_GetError());
  SDL_GL_MakeCurrent(d.window, d.glContext);
  SDL_GL_SetSwapInterval(0);
  Screen::SetResolution(w, h, false);
  d.windowWidth = w;
  d.windowHeight = h;
  d.windowFullScreen = false;
  return true;
}

void DeleteScreenTarget() {
  DeviceState& d = D();
  if (d.fbo) glDeleteFramebuffers(1, &d.fbo);
  if (d.color) glDeleteRenderbuffers(1, &d.color);
  if (d.depthStencil) glDeleteRenderbuffers(1, &d.depthStencil);
  d.fbo = d.color = d.depthStencil = 0;
  d.fboWidth = d.fboHeight = 0;
}

const char* GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

bool GraphicsDevice::Open(const Options& options, std::string* error) {
  Close();
  DeviceState& d = D();
  const bool ok = options.window ? OpenWindow(options, error) : OpenHeadless(error);
  if (!ok) {
    d.open = true;  // so that Close tears down what was made
    d.windowed = options.window;
    Close();
    return false;
  }
  d.open = true;
  d.windowed = options.window;
  PinDriverModules();
  d.renderer = GlString(GL_RENDERER);
  d.version = GlString(GL_VERSION);
  d.vendor = GlString(GL_VENDOR);
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  d.maxTextureSize = max;
  GpuObjects::OnDeviceOpened();
  KeepFreedHeap();
  return true;
}

void GraphicsDevice::Close() noexcept {
  DeviceState& d = D();
  if (!d.open) return;
  if (d.context != EGL_NO_CONTEXT || d.glContext) {
    GpuObjects::OnDeviceClosing();
    DeleteScreenTarget();
  }
  if (d.display != EGL_NO_DISPLAY) {
    eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (d.context != EGL_NO_CONTEXT) eglDestroyContext(d.display, d.context);
    eglTerminate(d.display);
  }
  if (d.glContext) SDL_GL_DeleteContext(d.glContext);
  if (d.window) SDL_DestroyWindow(d.window);
  if (d.windowed) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  d = DeviceState{};
}

bool GraphicsDevice::isOpen() noexcept { return D().open; }
bool GraphicsDevice::windowed() noexcept { return D().windowed; }
const std::string& GraphicsDevice::rendererName() noexcept { return D().renderer; }
const std::string& GraphicsDevice::versionText() noexcept { return D().version; }
const std::string& GraphicsDevice::vendorName() noexcept { return D().vendor; }
int32_t GraphicsDevice::maxTextureSize() noexcept { return D().maxTextureSize; }
uint32_t GraphicsDevice::screenFramebuffer() noexcept { return D().fbo; }

bool GraphicsDevice::BindScreenTarget() {
  DeviceState& d = D();
  if (!d.open) return false;
  const int32_t w = Screen::width(), h = Screen::height();
  if (d.fbo == 0 || d.fboWidth != w || d.fboHeight != h) {
    DeleteScreenTarget();
    glGenFramebuffers(1, &d.fbo);
    glGenRenderbuffers(1, &d.color);
    glGenRenderbuffers(1, &d.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, d.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, d.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.depthStencil);
    d.fboWidth = w;
    d.fboHeight = h;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  return true;
}

namespace {

std::vector<uint8_t> ReadBound(int32_t w, int32_t h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace

std::vector<uint8_t> GraphicsDevice::ReadScreen(int32_t& width, int32_t& height) {
  DeviceState& d = D();
  width = height = 0;
  if (!d.open || d.fbo == 0) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
  width = d.fboWidth;
  height = d.fboHeight;
  return ReadBound(width, height);
}

void GraphicsDevice::Present() {
  DeviceState& d = D();
  if (!d.open || !d.windowed || d.fbo == 0) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(d.window, &w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, d.fboWidth, d.fboHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  SDL_GL_SwapWindow(d.window);
}

std::vector<uint8_t> GraphicsDevice::ReadWindow(int32_t& width, int32_t& height) {
  DeviceState& d = D();
  width = height = 0;
  if (!d.open || !d.windowed) return {};
  SDL_GL_GetDrawableSize(d.window, &width, &height);
  // The copy again, into the back buffer, read before it is shown.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, d.fboWidth, d.fboHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return ReadBound(width, height);
}

bool GraphicsDevice::PumpEvents(const std::function<void(const void*)>& sink) {
  DeviceState& d = D();
  if (!d.open || !d.windowed) return true;
  // The game changed the screen's size (Screen.SetResolution): the window takes it. Full screen is the
  // desktop's size, whatever size was asked; the window's size event then brings the screen to it, and
  // leaving full screen gives the window its size before.
  if (Screen::fullScreen() != d.windowFullScreen) {
    d.windowFullScreen = Screen::fullScreen();
    if (SDL_SetWindowFullscreen(d.window, d.windowFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      Log::Warning(std::string("the window could not change to or from full screen: ") + SDL_GetError());
  }
  if (!d.windowFullScreen && (Screen::width() != d.windowWidth || Screen::height() != d.windowHeight)) {
    d.windowWidth = Screen::width();
    d.windowHeight = Screen::height();
    SDL_SetWindowSize(d.window, d.windowWidth, d.windowHeight);
  }
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) open = false;
    // The player resized the window: the screen follows (the screen target, cameras and canvases with it).
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 &&
        e.window.data2 > 0 && (e.window.data1 != d.windowWidth || e.window.data2 != d.windowHeight)) {
      d.windowWidth = e.window.data1;
      d.windowHeight = e.window.data2;
      Screen::SetResolution(d.windowWidth, d.windowHeight, Screen::fullScreen());
    }
    if (sink) sink(&e);
  }
  if (d.windowFullScreen) {
    int w = 0, h = 0;
    SDL_GetWindowSize(d.window, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) {
      d.windowWidth = w;
      d.windowHeight = h;
      Screen::SetResolution(w, h, true);
    }
  }
  return open;
}

}  // namespace velmar
