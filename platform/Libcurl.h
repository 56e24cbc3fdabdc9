#pragma once

// libcurl's process-wide set-up. It is not safe to run while another thread uses libcurl, so the
// program runs it once at start, before any thread exists; every user of libcurl calls it too,
// for the tools and tests that have no such start. Later calls do nothing.
namespace Libcurl {

void prepara();

} // namespace Libcurl
