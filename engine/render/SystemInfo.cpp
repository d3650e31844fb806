#include "engine/render/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/render/GraphicsDevice.h"

namespace velmar {

std::string SystemInfo::graphicsDeviceName() {
  return GraphicsDevice::isOpen() ? GraphicsDevice::rendererName() : "Null Device";
}

std::string SystemInfo::graphicsDeviceVendor() { return GraphicsDevice::isOpen() ? GraphicsDevice::vendorName() : ""; }

std::string SystemInfo::graphicsDeviceVersion() {
  return GraphicsDevice::isOpen() ? GraphicsDevice::versionText() : "NULL 1.0 [1.0]";
}

GraphicsDeviceType SystemInfo::graphicsDeviceType() {
  return GraphicsDevice::isOpen() ? GraphicsDeviceType::OpenGLES3 : GraphicsDeviceType::Null;
}

int32_t SystemInfo::graphicsMemorySize() { return GraphicsDevice::isOpen() ? systemMemorySize() : 0; }

int32_t SystemInfo::maxTextureSize() { return GraphicsDevice::isOpen() ? GraphicsDevice::maxTextureSize() : 16384; }

bool SystemInfo::supportsRenderTextures() { return true; }

std::string SystemInfo::deviceModel() {
  struct utsname u {};
  return uname(&u) == 0 ? std::string(u.machine) : std::string("unknown");
}

std::string SystemInfo::deviceName() {
  char host[256] = {};
  return gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string("unknown");
}

std::string SystemInfo::operatingSystem() {
  struct utsname u {};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

int32_t SystemInfo::processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int32_t>(n);
}

std::string SystemInfo::processorType() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
  }
  return deviceModel();
}

int32_t SystemInfo::systemMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(pages) * size / (1024 * 1024));
}

}  // namespace velmar
