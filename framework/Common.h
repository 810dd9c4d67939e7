#pragma once

#include "framework/CVLog.h"

/// The logging facade under its second name: every operation of CVLog except Initialize,
/// the same functions reached through using-declarations.
class Common : private CVLog {
public:
    using CVLog::Assert;
    using CVLog::Log;
    using CVLog::LogError;
    using CVLog::LogErrorFormat;
    using CVLog::LogErrorTag;
    using CVLog::LogTag;
    using CVLog::LogWarning;
    using CVLog::LogWarningFormat;
    using CVLog::Warning;
};
