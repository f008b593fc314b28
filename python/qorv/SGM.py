"""Wrappers of davo handles of the string-pool message model."""

import davo


class _Handle(object):
    """One davo handle; the object it names belongs to the running parse."""

    def __init__(self, handle):
        self.handle = int(handle)

    def __int__(self):
        return self.handle

    def __repr__(self):
        return '%s(%d)' % (type(self).__name__, self.handle)


class SGMstringPool(_Handle):
    """The pool that keeps copies of texts set by scripts."""

    def set_value(self, value_handle, text):
        davo.SGMstringPoolSetValue(self.handle, int(value_handle), text)


class SGMsegment(_Handle):
    """One segment: its name and its fields."""

    def name(self):
        return davo.SGMvalueGetData(davo.SGMsegmentGetName(self.handle))

    def count_of_field(self):
        return davo.SGMsegmentGetCountOfField(self.handle)

    def field_repeats(self, field_index):
        return SGMfieldRepeats(davo.SGMsegmentGetFieldRepeats(self.handle, field_index))


class SGMfieldRepeats(_Handle):
    """The repeats of one field."""

    def count_of_repeat(self):
        return davo.SGMfieldRepeatsGetCountOfFieldRepeat(self.handle)

    def set_count_of_repeat(self, count):
        davo.SGMfieldRepeatsSetCountOfFieldRepeat(self.handle, count)

    def repeat(self, repeat_index):
        return davo.SGMfieldRepeatsGetFieldRepeat(self.handle, repeat_index)
