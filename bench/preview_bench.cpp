// The preview against the typing: the time from a key typed into a page to the preview's new
// text and warnings, for a typical procedure and for a parameter box of 1,000 lines, and the
// pure preview of each without the form around it.
#include <benchmark/benchmark.h>

#include <string>

#include "wizard/wizard_form.h"

namespace stubsmith {
namespace {

LocalTime FixedTime() { return LocalTime{2001, 4, 5, 6, 7, 8}; }

std::string ParameterLines(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        if (k > 0) text += "\r\n";
        text += (k % 3 == 0   ? "ByVal p"
                 : k % 3 == 1 ? "q"
                              : "Optional r") +
                std::to_string(k) + (k % 3 == 1 ? " As String" : " As Long");
    }
    return text;
}

// A wizard on the parameter page of a Function, with the preview shown and `parameters` typed.
struct Typing {
    explicit Typing(const std::string& parameters) : wizard(Services()) {
        wizard.Show();
        WizardControls& c = wizard.Controls();
        c.chkPreview.Click();
        c.txtProcName.SetText("RowCount");
        c.optProcType(ProcType::kFunction).Click();
        while (wizard.State().currentPage < kPageParameters) {
            wizard.WizardCommand(WizardButton::kNext);
        }
        c.txtParameters.SetText(parameters);
        wizard.Window().SetFocus(c.txtParameters);
        c.txtParameters.SetSelStart(static_cast<int>(parameters.size()));
        KeyAndBack();  // the text set above, as pasted, is previewed after a key
    }
    static WizardServices Services() {
        WizardServices services;
        services.clock = FixedTime;
        services.pictures = false;
        return services;
    }
    // One key typed and one taken back, each followed by its preview.
    void KeyAndBack() {
        wizard.Window().PressKey(KeyStroke::Char('x'));
        wizard.Window().PressKey(KeyStroke::Key(keys::kBack));
    }
    frmRoutineWiz wizard;
};

void Keystroke(benchmark::State& state, const std::string& parameters) {
    Typing typing(parameters);
    const std::size_t before = typing.wizard.Preview().text.size();
    for (auto _ : state) {
        typing.KeyAndBack();
        benchmark::DoNotOptimize(typing.wizard.Preview().text.data());
    }
    if (typing.wizard.Preview().text.size() != before || before == 0) {
        state.SkipWithError("the preview did not follow the keys");
    }
    // Two keys, two previews per iteration: the figure is one key's.
    state.counters["per_key"] = benchmark::Counter(
        2.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}

void BM_KeyToPreviewTypical(benchmark::State& state) {
    Keystroke(state, "ByVal row As Long\r\nOptional col");
}
BENCHMARK(BM_KeyToPreviewTypical)->Unit(benchmark::kMicrosecond);

void BM_KeyToPreviewThousandParameterLines(benchmark::State& state) {
    Keystroke(state, ParameterLines(1000));
}
BENCHMARK(BM_KeyToPreviewThousandParameterLines)->Unit(benchmark::kMillisecond);

// The pure preview alone, from a request already made.
void PreviewAlone(benchmark::State& state, const std::string& parameters) {
    Typing typing(parameters);
    const PreviewRequest request = typing.wizard.MakePreviewRequest();
    for (auto _ : state) {
        PreviewResult result = MakePreview(request);
        benchmark::DoNotOptimize(result.text.data());
    }
    state.counters["weight_bytes"] = static_cast<double>(request.Weight());
}

void BM_MakePreviewTypical(benchmark::State& state) {
    PreviewAlone(state, "ByVal row As Long\r\nOptional col");
}
BENCHMARK(BM_MakePreviewTypical)->Unit(benchmark::kMicrosecond);

void BM_MakePreviewThousandParameterLines(benchmark::State& state) {
    PreviewAlone(state, ParameterLines(1000));
}
BENCHMARK(BM_MakePreviewThousandParameterLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stubsmith

BENCHMARK_MAIN();
