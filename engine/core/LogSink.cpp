/*
 * Keeps one process-wide sink behind a mutex: SetLogSink swaps it, while LogLine takes the current
 * one and calls it unlocked, or writes to stderr.
 */
#include "engine/core/LogSink.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace Engine {

namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

// Built on first use, so logging during static initialisation finds it ready.
std::shared_ptr<const LogSink>& Installed() {
    static std::shared_ptr<const LogSink> sink;
    return sink;
}

char Letter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 'd';
        case LogLevel::Warning:
            return 'w';
        case LogLevel::Error:
            return 'e';
    }
    return 'w';
}

}  // namespace

void SetLogSink(LogSink sink) {
    // An empty function is stored as null, which is all LogLine tests.
    std::shared_ptr<const LogSink> next =
        sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    const std::lock_guard<std::mutex> hold(SinkLock());
    Installed() = std::move(next);
}

void LogLine(LogLevel level, const std::string& message) {
    std::shared_ptr<const LogSink> sink;
    {
        // Copied out, so a sink that logs again (the logger's own file failing) cannot deadlock.
        const std::lock_guard<std::mutex> hold(SinkLock());
        // Sharing ownership keeps this sink alive through the call, even if another thread
        // replaces it.
        sink = Installed();
    }
    if (sink) {
        (*sink)(level, message);
        return;
    }
    std::fprintf(stderr, "%c %s\n", Letter(level), message.c_str());
}

}  // namespace Engine
