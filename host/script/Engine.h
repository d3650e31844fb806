// Engine: owns the Zyn VM context. Creates the VM with the host's built-in
// globals and the module search, evaluates script files read through its
// owner's callback (source text or bytecode), and every fixed step releases
// script references dropped on other threads and steps the VM.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/SafeQueue.h"
#include "zyn/zyn.h"

namespace game {

/// Reads one script file by its workspace path; throws when it cannot.
using deleg_readscript = std::function<std::vector<uint8_t>(const std::string& path)>;
using deleg_bug_report = std::function<void(const std::string& message)>;

struct CommonArgs {
  std::string workSpace;
  std::string ext;
  deleg_readscript readScript;
  deleg_bug_report bugReport;
};

class ByteCode {
 public:
  /// True for at least 2 bytes starting with 0xFF.
  [[nodiscard]] static bool IsByteCode(const std::vector<uint8_t>& bytes) noexcept {
    return bytes.size() >= 2 && bytes[0] == 0xFF;
  }
};

class Engine {
 public:
  Engine() = default;
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine whose context callbacks use: set by a successful Create, cleared when that engine is
  /// destroyed. Main thread only, like everything that touches the VM.
  static inline Engine* engine = nullptr;

  /// Creates the VM, installs the built-ins, runs the inner loader "zyn/inner".
  /// False (reported through `bugReport`) when the VM cannot be made.
  bool Create(std::string workSpace, std::string ext, deleg_readscript readScript, deleg_bug_report bugReport);
  /// Loads the module `filename` through the module system ("require('./<filename>');").
  bool LoadFile(std::string_view filename);
  bool EvalFile(std::string_view filename);
  bool EvalFile_src(std::string_view path, const std::vector<uint8_t>& src);
  bool EvalFile_byteCode(const std::vector<uint8_t>& src);
  /// Every fixed step: release queued references, then the VM's periodic work.
  void Update();
  /// Queues a reference handle for release on the main thread. Any thread.
  void unRef(int r) { unRefQueue.Enqueue(r); }
  void checkUnRef();
  /// Boot teardown: drops queued handles, the binding table and the VM. Safe to call twice.
  void OnTeardown();
  void Release();

  zyn_context* ctx = nullptr;
  CommonArgs args;
  SafeQueue<int> unRefQueue;
};

/// The eight built-in globals the scripts rely on.
class InnerFuncs {
 public:
  static void Register(zyn_context* ctx);
  static inline CommonArgs* args = nullptr;
};

/// The module search hook "__msearch" the inner loader calls for every require.
class ModSearcher {
 public:
  static void Register(zyn_context* ctx);
  static inline CommonArgs* args = nullptr;
  static inline int modLevel = 0;
};

}  // namespace game
