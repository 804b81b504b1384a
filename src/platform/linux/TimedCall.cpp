#include "platform/linux/TimedCall.h"

#include "platform/Platform.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

void RunTimed(std::function<void()> Work, const std::string& What, int TimeoutMs)
{
  auto Done = std::make_shared<std::promise<void>>();
  std::future<void> Result = Done->get_future();
  std::thread([Done, Work = std::move(Work)] {
    try {
      Work();
      Done->set_value();
    } catch (...) {
      Done->set_exception(std::current_exception());
    }
  }).detach();
  if (Result.wait_for(std::chrono::milliseconds(TimeoutMs)) != std::future_status::ready)
    throw EPlatformError(What + " did not answer in time");
  Result.get();
}
