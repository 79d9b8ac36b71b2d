/*
 * Takes one option out of the argument array and turns the path in it into a GoogleTest listener
 * that writes to that file as tests end. recordResultsIn opens the file and hands it to the
 * recorder, which closes it when GoogleTest deletes the listener. It has to run before
 * RUN_ALL_TESTS, since results are written only from the listener's callbacks.
 */
#include "BatchResults.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace emblo::test {

namespace {

    // The first line of the first part that failed or skipped, with tabs made spaces so
    // the record stays three fields.
    std::string firstMessage(const ::testing::TestResult& result)
    {
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.passed())
                continue;
            std::string text = part.message();
            // Without a line break find gives npos, and substr then keeps the whole text.
            text = text.substr(0, text.find('\n'));
            for (char& c : text)
                if (c == '\t')
                    c = ' ';
            return text;
        }
        return {};
    }

    class ResultRecorder : public ::testing::EmptyTestEventListener {
    public:
        // Takes over an open file, never null: the destructor closes it unconditionally.
        explicit ResultRecorder(std::FILE* file)
            : file_(file)
        {
        }
        ~ResultRecorder() override { std::fclose(file_); }
        ResultRecorder(const ResultRecorder&) = delete;
        ResultRecorder& operator=(const ResultRecorder&) = delete;

        void OnTestEnd(const ::testing::TestInfo& info) override
        {
            const ::testing::TestResult& result = *info.result();
            const char* status = result.Skipped() ? "SKIP" : result.Failed() ? "FAIL" : "PASS";
            std::fprintf(file_, "%s\t%s.%s\t%s\n", status, info.test_suite_name(), info.name(),
                firstMessage(result).c_str());
            std::fflush(file_);
        }

        void OnTestProgramEnd(const ::testing::UnitTest&) override
        {
            std::fputs("END\n", file_);
            std::fflush(file_);
        }

    private:
        std::FILE* file_;
    };

} // namespace

std::string takeResultsOption(int& argc, char** argv)
{
    std::string path;
    const size_t length = std::strlen(kResultsOption);
    // Slot 0, the program's name, stays. With "prog", the option and "x", the "x" moves to slot 1
    // and argc becomes 2. When the option is repeated, the last path wins.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kResultsOption, length) == 0)
            path = argv[i] + length;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The list is shorter once an option is gone, so its closing null moves forward too.
    argv[argc] = nullptr;
    return path;
}

bool recordResultsIn(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(
            stderr, "The results file %s cannot be created: %s.\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // GoogleTest owns and deletes the listeners it is given.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResultRecorder(file));
    return true;
}

} // namespace emblo::test
