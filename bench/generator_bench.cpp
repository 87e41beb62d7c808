// Generation throughput on a batch of varied procedures, and scaling of one procedure with
// many enumerated values, many parameters and a long remark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "generator/procedure_model.h"
#include "wizard/finish.h"
#include "wizard/pages.h"

namespace stubsmith {
namespace {

WizardOptions Options() {
    WizardOptions o = BuiltInOptions();
    o.AuthorName = "Bench";
    return o;
}

LocalTime FixedTime() { return LocalTime{2001, 4, 5, 6, 7, 8}; }

// A batch in which every option of the description takes part somewhere.
std::vector<ProcedureDescription> VariedBatch(int count) {
    const WizardOptions o = Options();
    std::vector<ProcedureDescription> batch;
    batch.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ProcedureDescription d = DescriptionAfterLoad(o);
        d.procName = "Proc" + std::to_string(i);
        d.procType = static_cast<ProcType>(i % 5);
        d.returnType = static_cast<ReturnType>((i / 5) % 4);
        d.returnTypeName = d.returnType == ReturnType::kVBObject ? "TextBox"
                           : d.returnType == ReturnType::kClass  ? "CItem"
                                                                 : "Long";
        d.isPublic = i % 2 == 0;
        d.isStatic = i % 7 == 0;
        d.preventRecursion = i % 3 == 0;
        d.parameterText = IsProperty(d.procType)
                              ? "row As Integer\r\ncol As Long"
                              : "ByVal a As Integer\r\nOptional b As String\r\nParamArray rest";
        d.variableText = "x As Long\r\nstatic n as integer\r\ntotal";
        d.errorHandler = static_cast<ErrorHandling>(i % 3);
        d.errorLabel = d.procName + "_Err";
        d.errorHandler2 = static_cast<ErrorHandling>((i + 1) % 3);
        d.errorLabel2 = d.procName + "Let_Err";
        d.remarkPlacement = static_cast<RemarkPlacement>(i % 3);
        d.remark = "Generated procedure number " + std::to_string(i) + " of the batch.";
        d.traceMode = static_cast<TraceMode>(i % 3);
        d.traceAsComment = i % 4 == 0;
        d.traceInIfBlock = i % 4 == 1;
        d.usePrivateVariable = IsProperty(d.procType) && i % 2 == 0;
        d.privateVariableName = "m_" + d.procName;
        if (i % 10 == 0) {
            d.parameterText.clear();
            d.enumValuesText = "Red\r\nGreen\r\nBlue";
        }
        batch.push_back(std::move(d));
    }
    return batch;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_GenerateBatch(benchmark::State& state) {
    const std::vector<ProcedureDescription> batch = VariedBatch(static_cast<int>(state.range(0)));
    const WizardOptions o = Options();
    std::size_t bytes = 0;
    for (auto _ : state) {
        SourceAccumulator acc;
        for (const ProcedureDescription& d : batch) acc.Append(MakeProcedureTexts(d, o, FixedTime));
        const std::string text = acc.DeliveryText(FinishMode::kPlain, Destination::kClipboard);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["procedures_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
    state.counters["output_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_GenerateBatch)->Arg(10000)->Unit(benchmark::kMillisecond);

// One procedure whose single large input is made by `fill` with `n` items; the throughput
// counter is per byte of that input, so families compare small and large sizes directly.
template <typename Fill>
void RunScaling(benchmark::State& state, Fill fill) {
    ProcedureDescription d = DescriptionAfterLoad(Options());
    d.procName = "Big";
    const std::size_t inputBytes = fill(d, static_cast<std::size_t>(state.range(0)));
    const WizardOptions o = Options();
    for (auto _ : state) {
        ProcedureTexts t = MakeProcedureTexts(d, o, FixedTime);
        benchmark::DoNotOptimize(t.procedureText.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
}

void BM_EnumeratedValues(benchmark::State& state) {
    RunScaling(state, [](ProcedureDescription& d, std::size_t n) {
        d.procType = ProcType::kProperty;
        d.returnTypeName = "String";
        d.usePrivateVariable = true;
        d.privateVariableName = "m_Big";
        d.enumUseConstants = true;
        for (std::size_t i = 0; i < n; ++i)
            d.enumValuesText += "Value " + std::to_string(i) + "\r\n";
        return d.enumValuesText.size();
    });
}
BENCHMARK(BM_EnumeratedValues)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParameterLines(benchmark::State& state) {
    RunScaling(state, [](ProcedureDescription& d, std::size_t n) {
        d.procType = ProcType::kFunction;
        d.returnTypeName = "Long";
        d.traceMode = TraceMode::kDebugPrint;
        d.traceEnter = d.traceExit = true;
        d.remarkPlacement = RemarkPlacement::kAfter;
        d.addParamDescription = true;
        for (std::size_t i = 0; i < n; ++i) {
            d.parameterText += (i % 4 == 0 ? "Optional p" : "ByVal p") + std::to_string(i) +
                               (i % 3 == 0 ? " As Object\r\n" : " As Long\r\n");
        }
        return d.parameterText.size();
    });
}
BENCHMARK(BM_ParameterLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RemarkBytes(benchmark::State& state) {
    RunScaling(state, [](ProcedureDescription& d, std::size_t n) {
        d.remarkPlacement = RemarkPlacement::kAfter;
        const std::string words = "lorem ipsum dolor sit amet consectetur ";
        while (d.remark.size() < n) d.remark += words;
        d.remark.resize(n);
        return n;
    });
}
BENCHMARK(BM_RemarkBytes)->Arg(10 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
