#pragma once
// Static facade over the process-wide preferences store. The app opens its store in the data
// folder and attaches it at start-up; until then (and in tests and tools that attach nothing) the
// facade works on an in-memory store, so every read returns the caller's default.
//
// Booleans are stored as the ints 1 (true) and 0 (false); a stored int other than 1 reads as
// false. Main thread only.

#include <string>
#include <string_view>

namespace Tessel {

class PrefsStore;

class PrefsUtils {
public:
    PrefsUtils() = delete;

    // Routes every operation to `store`, which the caller keeps alive until `Detach()` or the
    // next `Attach`. Passing nullptr is the same as `Detach()`.
    static void Attach(PrefsStore* store);
    // Routes operations back to the in-memory store.
    static void Detach();
    // The store operations act on: the attached one, or the in-memory one.
    static PrefsStore& Store();

    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool state);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Writes every pending change to disk.
    static void Save();
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

// Holds back the store's commits while it lives: every Save() inside only asks for one, and the
// outermost batch commits once when it ends, so the saves of several components land on disk as
// one moment. Scoped to one block of code on the main thread; the store is the one attached when
// the batch began.
class PrefsBatch {
public:
    PrefsBatch();
    ~PrefsBatch();
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

private:
    PrefsStore* m_Store;
};

}  // namespace Tessel
