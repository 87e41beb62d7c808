// The help service: opens the program's help at a topic, by its context number.
#pragma once

#include <string>
#include <vector>

namespace stubsmith {

/// Opens help topics.
class HelpService {
  public:
    virtual ~HelpService() = default;
    /// Shows the topic `contextId` of the help file `helpFile`.
    virtual void ShowTopic(const std::string& helpFile, int contextId) = 0;
};

}  // namespace stubsmith
