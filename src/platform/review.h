#pragma once
// The app store's in-app review prompt, as a stand-in: asking for the review information and
// launching the review each complete on the frame after they were asked for, with success,
// or with the error code the run was started with (--review-error request|launch), so both
// of the game's failure paths can be seen.

#include <memory>

namespace rs {

enum class ReviewErrorCode { NoError, StoreNotFound, InvalidRequest, InternalError };
const char* ReviewErrorCodeName(ReviewErrorCode code);

// Where the stand-in fails, if anywhere.
enum class ReviewFailure { None, Request, Launch };

// The information a launch needs; handed out by a successful request.
struct ReviewInfo {};

// A request or a launch under way. Poll isDone once a frame.
class ReviewOperation {
 public:
  bool isDone() const;
  ReviewErrorCode error() const { return error_; }
  // The review information once a request is done without error, else null.
  std::shared_ptr<ReviewInfo> result() const { return isDone() ? result_ : nullptr; }

 private:
  friend class ReviewManager;
  unsigned long long doneAtFrame_ = 0;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewInfo> result_;
};

class ReviewManager {
 public:
  // The run's failure setting (the command line); None by default.
  static void SetFailure(ReviewFailure failure);
  static ReviewFailure failure();
  // How many review prompts were shown to the player (launches that succeeded).
  static int launches();
  static void Reset();

  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info);
};

}  // namespace rs
