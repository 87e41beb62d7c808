// Compiled against one layer's library with one header named by the build: it compiles only
// when that layer may see the header.
#include STUBSMITH_PROBE_HEADER

int StubsmithLayerProbe() { return 0; }
