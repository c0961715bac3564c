#pragma once
// Settings shared by the outside-service stand-ins. The app names the data folder once at
// start-up; the stand-ins then write what they would have sent there, so a publisher can read it.
// Until a folder is set (tests, tools) they keep what they record in memory only.

#include <string>
#include <string_view>

namespace Sdk {

// The folder the stand-ins write their files into; an empty path means memory only. Main thread.
void SetDataFolder(std::string path);
const std::string& DataFolder();
// `DataFolder()/fileName`, or empty when no folder is set.
std::string DataFilePath(std::string_view fileName);

// Seconds since the start by the running world's clock (real seconds, unaffected by the time
// scale); 0 when no world exists.
double SecondsSinceStart();

}  // namespace Sdk
