// Classes of module VelmarEngine for work that finishes later: AsyncOperation.
#include "engine/loop/AsyncOperation.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::AsyncOperation;

namespace {

// Scripts are told when an operation is done through a completion callback that receives the operation;
// one given once the operation is done runs at once, so a late subscriber never waits forever.
void AddCompleted(AsyncOperation& op, AsyncOperation::Callback callback) {
  if (callback) op.AddCompleted(std::move(callback));
}

}  // namespace

void AsyncOperationWrap::Register(zyn_context* ctx) {
  // A script-made operation has no work: it is never started and stays not done.
  ClassDef<AsyncOperation>("VelmarEngine", "AsyncOperation")
      .constructor<&New<AsyncOperation>>()
      .readonly<&AsyncOperation::isDone>("isDone")
      .readonly<&AsyncOperation::progress>("progress")
      .property<&AsyncOperation::priority, &AsyncOperation::SetPriority>("priority")
      .readonly<&AsyncOperation::keepWaiting>("keepWaiting")
      .method<&AddCompleted>("AddCompleted")
      .Register(ctx);
}

}  // namespace game::wrap
