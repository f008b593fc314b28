"""The exception a version-2 validation rule raises, and the error object it carries to the
engine (a davo error handle)."""

import davo


class ErrorObject(object):
    """Description and named parameters of the error a rule reports."""

    def __init__(self):
        self.handle = davo.COLerrorCreate()

    def _get(self):
        return davo.COLerrorGetDescription(self.handle)

    def _set(self, text):
        davo.COLerrorSetDescription(self.handle, text)

    description = property(_get, _set)

    def parameter(self, key):
        return davo.COLerrorGetParameter(self.handle, key)

    def set_parameter(self, key, value):
        return davo.COLerrorSetParameter(self.handle, key, value)


class VaranexException(Exception):
    """Base of the rule exceptions; the class attribute errorobject describes the failure."""

    errorobject = None

    @staticmethod
    def colErrorHandle(exception):
        """The davo handle of the error object that the exception (or class) carries."""
        return exception.errorobject.handle


def CreateLegacyExceptionObject():
    """A new exception class for one rule call, with an error object of its own."""
    return type('vxmexception', (VaranexException,), {'errorobject': ErrorObject()})


def CheckTypeVaranexException(candidate):
    """1 when the object is a rule exception (instance or class), else 0."""
    if isinstance(candidate, VaranexException):
        return 1
    if isinstance(candidate, type) and issubclass(candidate, VaranexException):
        return 1
    return 0
