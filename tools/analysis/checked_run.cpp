#include "analysis/checked_run.h"

#include "analysis/analysis.h"
#include "analysis/categories.h"
#include "analysis/check.h"
#include "dar4410.h"
#include "model/names.h"

#include <string>
#include <utility>
#include <vector>

namespace tool {

namespace {

bool anyLimits(const std::vector<Category> &categories) {
    for (const Category &c : categories)
        if (c.notChecked.empty() && !c.limits.empty()) return true;
    return false;
}

bool anyVerdict(const std::vector<CheckResult> &checks) {
    for (const CheckResult &c : checks)
        if (c.verdict != Verdict::NotEvaluated && c.verdict != Verdict::NotChecked) return true;
    return false;
}

// The other approximations' runs whose fits describe the measurement, each with its key.
// Under the simple rule only the measured values decide, so the re-fits are spared; the
// guarded rule needs each fit's +-.
std::vector<std::pair<std::string, DispersionResult>>
alternateFits(const RunOptions &o, const DispersionInput &in, const DispersionSettings &s,
              const std::vector<Category> &categories) {
    std::vector<std::pair<std::string, DispersionResult>> out;
    for (int code : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        if (code == s.aprox) continue;
        DispersionSettings other = s;
        other.aprox = code;
        DispersionResult r = o.rules.rule == DecisionRule::Guarded
                                 ? runDispersion(in, other, categories)
                                 : runDispersionSteps(in, other);
        if (!r.failure.step.empty()) continue;
        // A fit through its points (or not determined) has no residual to show that it
        // describes the measurement, so it cannot gainsay the run's own.
        const FitGate gate = fitGate(r, o.rules.delayUncertaintyPs, o.rules.maxRmsPsPerKm);
        if (!gate.tested || !gate.describes) continue;
        out.emplace_back(aproxInfo(code).key, std::move(r));
    }
    return out;
}

} // namespace

void runCheckedDispersion(const RunOptions &o, const DispersionInput &in,
                          const DispersionSettings &s, FileReport &report) {
    const bool checked = checking(o);
    const std::vector<Category> categories =
        checked ? checkCategories(o, report.fibre) : std::vector<Category>{};
    report.dispersion = runDispersion(in, s, categories);
    if (!checked) return;
    report.checked = true;
    report.checkList = checkingList(o);
    report.checks.clear();
    for (const Category &c : categories)
        report.checks.push_back(checkAgainst(c, report.dispersion, o.rules));
    if (anyLimits(categories) && anyVerdict(report.checks)) {
        const auto alternates = alternateFits(o, in, s, categories);
        if (!alternates.empty())
            for (size_t i = 0; i < categories.size(); ++i) {
                std::vector<std::pair<std::string, CheckResult>> others;
                for (const auto &alt : alternates)
                    others.emplace_back(alt.first,
                                        checkAgainst(categories[i], alt.second, o.rules));
                compareModels(report.checks[i], aproxInfo(s.aprox).key, others);
            }
    }
    report.verdict = overallVerdict(report.checks);
    report.qualifiers = overallQualifiers(report.checks);
}

} // namespace tool
