/*
 * Names the task states and sends errors thrown by continuations to the engine log.
 */
#include "framework/reactive/task.h"

#include "engine/core/log.h"

namespace framework {

const char* to_string(TaskStatus status) {
  switch (status) {
    case TaskStatus::Running: return "Running";
    case TaskStatus::Completed: return "Completed";
    case TaskStatus::Faulted: return "Faulted";
    case TaskStatus::Canceled: return "Canceled";
  }
  // Reached only by a value that is none of the enumerators, such as one made by a cast.
  return "Running";
}

void report_unobserved_task_error(const std::string& what) {
  engine::log_error(engine::cat("Unobserved task exception: ", what));
}

}  // namespace framework
