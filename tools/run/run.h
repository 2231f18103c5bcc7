// A run of the cd or sa command over measurement files: load, analyze, report, write.
#ifndef DAR_TOOLS_RUN_H
#define DAR_TOOLS_RUN_H

#include "files/output_file.h"
#include "model/run_options.h"
#include "writers/report.h"

#include <string>
#include <vector>

namespace tool {

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;      // an export returned -1
constexpr int kExitBadInput = 2;    // bad command line, unreadable or invalid file, or an
                                    // output that cannot be written
constexpr int kExitCheckFailed = 3; // every file analysed, and one fails --check
// Every file analysed, none fails --check, and the check gave one no clear verdict: a fit
// that does not determine or describe the measurement (not evaluated), a limit within the
// +- of its value under the guarded rule (undecided), or fits that disagree (model-
// dependent). Not a pass, so that a script reading the status alone does not take it for
// one; a marginal pass under the simple rule is a pass (0), a marginal failure a failure (3).
constexpr int kExitNotEvaluated = 4;

// The worse of two exit statuses. Bad input and unwritable outputs rank first, then a
// failing export, then a failing check, which is reported only when everything ran, then a
// check that could not judge a file.
int worseExit(int a, int b);

// Exit status of the whole run: the worst of its files.
int exitCode(Status status);

// One measurement, given as its text (`name` for messages), analysed with the options:
// what the program does for each file, without the file system.
FileReport analyzeText(const std::string &name, const std::string &text, const RunOptions &options);
// The exit status one file's report calls for.
int fileExit(const FileReport &report);

int runAnalysis(const RunOptions &options);

// Every input of a run that no output may replace, each with what it is for messages: the
// measurement files, the list that named them (--files-from), the limits file (--limits) and
// the job file (--job).
std::vector<InputFile> runInputs(const RunOptions &options);
// Those inputs but the measurement files.
std::vector<InputFile> runSideInputs(const RunOptions &options);
// The standard input named at most once among `inputs`. False after a message on stderr.
bool standardInputOnce(InputSource &inputs);
// What every run checks before it reads a file: the standard input named at most once
// among `inputs`, and every output one that may be written (checkOutputs). False after a
// message on stderr; the run then ends with kExitBadInput.
bool checkBeforeReading(InputSource &inputs, const std::vector<OutputFile> &outputs);
bool checkBeforeReading(const std::vector<InputFile> &inputs,
                        const std::vector<OutputFile> &outputs);
// Why a file's graph scale (the command line's or the file's) is refused: a graph larger
// than the analyzer's buffer. Empty when it is not.
std::string scaleProblem(const DispersionSettings &settings, const RunOptions &options);
// A message about the file `path` without the path it begins with (a report shows the path
// on its own), with the bytes a terminal or a JSON string cannot take escaped.
std::string fileError(const std::string &path, const std::string &error);
// The message that a file fails the check, or that its check has no verdict, on stderr.
void reportCheckFailure(const FileReport &report);
// That message without "dar4410: " and the line end; empty when the file passes, is not
// checked, or was not analysed (whose own message says why).
std::string checkMessage(const FileReport &report);
// Why a dispersion wavelength is refused: one that takes part in the fit, or a level
// wavelength (the command line's, the file's, or by default a measured one), lies outside
// the plausible range, most likely written in another unit. Empty when every one lies in it.
std::string dispersionWavelengthProblem(const DispersionInput &input,
                                        const DispersionSettings &settings,
                                        const RunOptions &options);

// The selections of a run: the file's, overridden by the command line.
// `fibre` chooses the categories of --check auto (their wavelengths of limits).
DispersionSettings dispersionSettings(const DispersionInput &input, const RunOptions &options,
                                      const FibreInfo &fibre = FibreInfo{});
std::vector<double> attenuationLevels(const AttenuationInput &input, const RunOptions &options);
// Why an output wavelength or a level wavelength (the command line's, the file's or by
// default a measured one) is refused: it lies off the attenuation graph. Empty when every
// one lies on it.
std::string attenuationLevelProblem(const AttenuationInput &input, const RunOptions &options);
// A failed step in words: which export, and the likely cause.
std::string failureText(const StepFailure &failure);

} // namespace tool

#endif
