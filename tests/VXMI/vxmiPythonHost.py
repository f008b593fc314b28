"""A host that is itself a Python program: it loads libvxm.so through ctypes, as CDLL (the
interpreter lock given up around each call) and as PyDLL (the lock held, as for an extension
module), each in a process of its own. Definitions without scripts work; a call that runs a
script fails, saying why; the host's own interpreter goes on as it was.

usage: vxmiPythonHost.py path/to/libvxm.so sample.vmd [cdll|pydll]"""
import ctypes
import os
import subprocess
import sys
import threading

ADT = (b"MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301080510||ADT^A01^ADT_A01|MSG00001|P|2.5.1\r"
       b"EVN|A01|20250301080500|||OP117^Rivera^Ana\r"
       b"PID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||19820714|F\r"
       b"PV1|1|I|3W^312^B^GENHOSP\r")


def run(library_path, sample, kind):
    loader = ctypes.PyDLL if kind == "pydll" else ctypes.CDLL
    library = loader(library_path)
    handle = ctypes.c_void_p

    def call(name, *arguments):
        function = getattr(library, name)
        function.restype = handle
        return function(*arguments)

    def error_text(error):
        if not error:
            return "(no error)"
        text = ctypes.c_char_p()
        call("_VXMerrorGetDescription", handle(error), ctypes.byref(text))
        description = text.value.decode("latin-1")
        call("_VXMerrorRelease", handle(error))
        return description

    def check(condition, what):
        if not condition:
            raise SystemExit(kind + ": " + what)

    engine = handle()
    check(call("_VXMengineCreate", ctypes.byref(engine)) is None, "create")
    check(error_text(call("_VXMengineAddRef", engine)) == "(no error)", "add a reference")
    text = error_text(call("_VXMengineLoad", engine, sample.encode()))
    check(text == "(no error)", "load: " + text)
    table = handle()
    call("_VXMtableCreate", ctypes.byref(table))
    call("_VXMtableAddRef", table)
    index = ctypes.c_uint64(99)
    text = error_text(call("_VXMengineParseMessageA", engine, ADT, ctypes.byref(index), table))
    check(text == "(no error)" and index.value == 0, "parse: " + text)

    ack = ctypes.c_char_p()
    text = error_text(call("_VXMengineGenerateAckFromMessage", engine, ADT, ctypes.byref(ack)))
    check("Scripts cannot run in this process" in text and "started by the host" in text,
          "a call that runs a script: " + text)

    # The host's interpreter is as it was: its code, its threads, its sys.path.
    results = []
    worker = threading.Thread(target=lambda: results.append(sum(range(10))))
    worker.start()
    worker.join()
    check(results == [45], "a thread of the host")
    check(not any("python_lib" in entry for entry in sys.path), "the host's sys.path")
    check("_qorv_io" not in sys.modules and "varanex" not in sys.modules, "the host's modules")

    call("_VXMtableRelease", table)
    check(error_text(call("_VXMengineRelease", engine)) == "(no error)", "release")


def main():
    if len(sys.argv) == 4:
        run(sys.argv[1], sys.argv[2], sys.argv[3])
        return
    failed = 0
    for kind in ("cdll", "pydll"):
        finished = subprocess.run([sys.executable, __file__] + sys.argv[1:3] + [kind],
                                  timeout=240)
        if finished.returncode != 0:
            print("case %s failed (exit status %d)" % (kind, finished.returncode),
                  file=sys.stderr)
            failed += 1
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
