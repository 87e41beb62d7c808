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

/// For tests: records the topics asked for.
class RecordingHelpService final : public HelpService {
  public:
    struct Request {
        std::string helpFile;
        int contextId = 0;
        bool operator==(const Request&) const = default;
    };
    void ShowTopic(const std::string& helpFile, int contextId) override {
        requests_.push_back({helpFile, contextId});
    }
    const std::vector<Request>& Requests() const { return requests_; }

  private:
    std::vector<Request> requests_;
};

}  // namespace stubsmith
