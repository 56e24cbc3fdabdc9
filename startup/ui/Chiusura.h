#pragma once

class TDM;

// The program's end on a signal.
namespace Chiusura {

// From now on SIGTERM, SIGINT and SIGHUP end the program in order from whatever window is open:
// a movement being typed is dropped (never half saved), the open transaction rolled back, and the
// process exits at once with code 0, leaving the archive sound.
void sorveglia(TDM &dm);

} // namespace Chiusura
