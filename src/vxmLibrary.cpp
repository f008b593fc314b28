// The shared library is assembled from the module libraries; this unit only gives
// the target a source of its own. The exported C functions live in their modules.
