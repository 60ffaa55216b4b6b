// IService: a process-wide service that the boot starts with Init(). Main thread only.
#pragma once

namespace framework {

class IService {
 public:
  virtual ~IService() = default;
  virtual void Init() = 0;
};

}  // namespace framework
