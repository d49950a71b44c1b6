/*
 * Stands in for a store's review prompt with a two-step flow: a request yields an info object, and
 * launching with that object logs and counts a prompt. Each outcome is settled at the call, but
 * the operation reads as done only from the next frame. The failure set beforehand picks which
 * step goes wrong and stays set until changed or Reset.
 */
#include "platform/review.h"

#include "core/log.h"
#include "platform/time.h"

namespace rs {

namespace {
ReviewFailure g_failure = ReviewFailure::None;
int g_launches = 0;

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::StoreNotFound:
      return "StoreNotFound";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::InternalError:
      return "InternalError";
  }
  return "Unknown";
}

// An operation made on frame 10 has doneAtFrame_ 11, so it is pending for the rest of frame 10. It
// completes only if Time::frameCount advances.
bool ReviewOperation::isDone() const {
  return Time::frameCount >= doneAtFrame_;
}

void ReviewManager::SetFailure(ReviewFailure failure) {
  g_failure = failure;
}
ReviewFailure ReviewManager::failure() {
  return g_failure;
}
int ReviewManager::launches() {
  return g_launches;
}
void ReviewManager::Reset() {
  g_failure = ReviewFailure::None;
  g_launches = 0;
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  op->doneAtFrame_ = Time::frameCount + 1;
  if (g_failure == ReviewFailure::Request)
    op->error_ = ReviewErrorCode::StoreNotFound;
  else
    op->result_ = std::make_shared<ReviewInfo>();
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(
    const std::shared_ptr<ReviewInfo>& info) {
  auto op = std::make_shared<ReviewOperation>();
  op->doneAtFrame_ = Time::frameCount + 1;
  // Tested before the chosen failure, so a missing info gives InvalidRequest even when Launch is
  // set to fail.
  if (!info) {
    op->error_ = ReviewErrorCode::InvalidRequest;
  } else if (g_failure == ReviewFailure::Launch) {
    op->error_ = ReviewErrorCode::InternalError;
  } else {
    ++g_launches;
    Log::Info("review prompt shown");
  }
  return op;
}

}  // namespace rs
