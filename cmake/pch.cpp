// The object the precompiled headers are made beside (see CMakeLists.txt).
