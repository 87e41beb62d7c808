// Tests of parallel runs and of the batch on them: the order of what comes back, and the same
// bytes whatever the number of threads.
#include "operations/parallel_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "operations/batch.h"
#include "operations/description_reader.h"

namespace stubsmith {
namespace {

// Sets the thread limit for one test and puts the machine's back after it.
class ThreadLimit {
  public:
    explicit ThreadLimit(std::size_t threads) { SetParallelThreadLimit(threads); }
    ~ThreadLimit() { SetParallelThreadLimit(0); }
};

TEST(ParallelRunsTest, TheLimitIsSetAndPutBack) {
    {
        const ThreadLimit limit(3);
        EXPECT_EQ(ParallelThreadLimit(), 3u);
    }
    EXPECT_GE(ParallelThreadLimit(), 1u);
    EXPECT_LE(ParallelThreadLimit(), kMaxParallelThreads);
}

TEST(ParallelRunsTest, RunsAreConsumedInOrderWhateverTheThreads) {
    for (const std::size_t threads : {0u, 1u, 3u, 8u}) {
        std::vector<int> done(50);
        std::vector<std::size_t> consumed;
        RunInParallel(
            done.size(), threads, [&](std::size_t r) { done[r] = static_cast<int>(r) * 2; },
            [&](std::size_t r) {
                EXPECT_EQ(done[r], static_cast<int>(r) * 2);
                consumed.push_back(r);
            });
        ASSERT_EQ(consumed.size(), done.size()) << threads;
        for (std::size_t r = 0; r < consumed.size(); ++r) EXPECT_EQ(consumed[r], r);
    }
}

TEST(ParallelRunsTest, NoRunStartsFartherAheadThanAllowed) {
    // A slow consumer: the threads wait for it rather than pile up runs.
    for (const std::size_t ahead : {1u, 3u}) {
        std::atomic<std::size_t> consumed{0};
        std::atomic<std::size_t> farthest{0};  // how far ahead of the consumed a run started
        std::vector<std::size_t> order;
        RunInParallel(
            60, 4,
            [&](std::size_t r) {
                const std::size_t lead = r - std::min(r, consumed.load());
                for (std::size_t seen = farthest;
                     lead > seen && !farthest.compare_exchange_weak(seen, lead);) {
                }
            },
            [&](std::size_t r) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                order.push_back(r);
                consumed = r + 1;
            },
            [ahead](std::size_t r, std::size_t done) { return r < done + ahead; });
        EXPECT_LT(farthest.load(), ahead) << ahead;
        ASSERT_EQ(order.size(), 60u);
        for (std::size_t r = 0; r < order.size(); ++r) EXPECT_EQ(order[r], r);
    }
}

TEST(ParallelRunsTest, TheFirstFailureInOrderIsThrownAtItsTurn) {
    std::vector<std::size_t> consumed;
    try {
        RunInParallel(
            40, 4,
            [](std::size_t r) {
                if (r == 7 || r == 30) throw std::runtime_error("run " + std::to_string(r));
            },
            [&](std::size_t r) { consumed.push_back(r); });
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "run 7");
    }
    EXPECT_EQ(consumed.size(), 7u);
}

TEST(ParallelRunsTest, AFailingConsumeStopsTheRuns) {
    std::size_t consumed = 0;
    EXPECT_THROW(RunInParallel(
                     1000, 2, [](std::size_t) {},
                     [&](std::size_t r) {
                         ++consumed;
                         if (r == 3) throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    EXPECT_EQ(consumed, 4u);
}

// Words a warning as its procedure, field and message.
class PlainLines final : public WarningFormatter {
  public:
    void Append(const Warning& warning, const JsonPosition&, std::string& out) const override {
        out += std::to_string(warning.procedure) + " " + std::to_string(int(warning.field)) + " " +
               warning.message + "\n";
    }
};

// What the batch delivers and warns for `request` with `threads` threads at most.
std::string Batch(const GenerationRequest& request, std::size_t threads) {
    const ThreadLimit limit(threads);
    CollectingSink messages;
    const PlainLines lines;
    const GeneratedBatch generated =
        GenerateBatch(request, messages, {}, {}, lines, std::string_view("Sub Taken()\r\n"));
    std::string out = generated.WarningText() + std::to_string(generated.warnings) + " warnings, " +
                      std::to_string(generated.clashes) + " clashes, " +
                      std::to_string(generated.messages) + " messages\n";
    for (const Notice& notice : messages.notices) out += notice.text + "\n";
    WriteBatchDelivery(generated, request, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

TEST(BatchTest, ManyThreadsMakeWhatOneMakes) {
    // Names that clash within the queue and with the module, a reserved word, parameters out
    // of order, and locals that repeat: warnings of several kinds, across the runs.
    std::string json = R"({"now": "2024-01-02T03:04:05", "procedures": [)";
    for (int i = 0; i < 700; ++i) {
        if (i > 0) json += ",";
        const std::string name = i % 5 == 0   ? "Taken"
                                 : i % 7 == 0 ? "Print"
                                              : "P" + std::to_string(i % 40);
        json += R"({"procName": ")" + name + R"(", "procType": )" + std::to_string(i % 2) +
                R"(, "parameterText": "Optional a\nb As Long", "variableText": "x\nx"})";
    }
    json += "]}";
    const Result<GenerationRequest> request = ReadDescription(json, "Author");
    ASSERT_TRUE(request.ok()) << request.error().message;
    const std::string alone = Batch(*request, 1);
    // Warnings of the module, of the queue and of each procedure alone.
    EXPECT_NE(alone.find("\n10 0 "), std::string::npos);
    EXPECT_NE(alone.find("\n699 "), std::string::npos);
    EXPECT_EQ(Batch(*request, 2), alone);
    EXPECT_EQ(Batch(*request, 5), alone);
}

}  // namespace
}  // namespace stubsmith
