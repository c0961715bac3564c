/*
 * Forwards each static call to whichever store Store() picks at that moment, so attaching or
 * detaching redirects the very next call and carries no values from one store to the other. A
 * PrefsBatch differs: it holds on to the store it found when it began.
 */
#include "foundation/PrefsUtils.h"

#include "foundation/PrefsStore.h"

namespace Tessel {

namespace {

PrefsStore* g_Attached = nullptr;

// Never destroyed, so that components torn down during process exit can still read defaults.
PrefsStore& InMemoryStore() {
    // The lambda runs once, on the first call that needs the fallback; later calls get the same
    // store, with whatever was written to it before.
    static PrefsStore* store = [] {
        auto* created = new PrefsStore;
        created->OpenInMemory();
        return created;
    }();
    return *store;
}

}  // namespace

void PrefsUtils::Attach(PrefsStore* store) {
    g_Attached = store;
}
void PrefsUtils::Detach() {
    g_Attached = nullptr;
}
PrefsStore& PrefsUtils::Store() {
    return g_Attached != nullptr ? *g_Attached : InMemoryStore();
}

int PrefsUtils::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PrefsUtils::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

bool PrefsUtils::GetBool(std::string_view key, bool defaultValue) {
    // The default takes the same 1/0 form as stored values: for an absent key, true becomes 1 and
    // compares equal to 1, so true comes back.
    return Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}
void PrefsUtils::SetBool(std::string_view key, bool state) {
    Store().SetInt(key, state ? 1 : 0);
}

float PrefsUtils::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PrefsUtils::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}

std::string PrefsUtils::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PrefsUtils::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

bool PrefsUtils::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void PrefsUtils::Save() {
    Store().Save();
}
void PrefsUtils::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PrefsUtils::DeleteAll() {
    Store().DeleteAll();
}

// Keeps the pointer because an Attach during the batch would otherwise send EndBatch to a store
// that never began one. The store must therefore outlive the batch.
PrefsBatch::PrefsBatch() : m_Store(&PrefsUtils::Store()) {
    m_Store->BeginBatch();
}

PrefsBatch::~PrefsBatch() {
    m_Store->EndBatch();
}

}  // namespace Tessel
