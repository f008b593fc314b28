// The interpreter's object, thread-state and type-object types, declared without Python.h so
// that headers of the engine stay light. Units that call the interpreter include Python.h first.
#pragma once

struct _object;
typedef struct _object PyObject;
struct _ts;
typedef struct _ts PyThreadState;
struct _is;
typedef struct _is PyInterpreterState;
struct _typeobject;
typedef struct _typeobject PyTypeObject;
