"""The segment object of version-2 validation rules."""

from qorv.SGMvaranexFieldObject import VaranexFieldObject


class VaranexSegmentObject(object):
    """A segment of the parsed message; its fields are read-only field objects."""

    def __init__(self, pool, segment):
        self._pool = pool
        self._segment = segment

    def name(self):
        return self._segment.name()

    def count_of_field(self):
        return self._segment.count_of_field()

    def field(self, field_index, repeat_index=0):
        if field_index < 0 or field_index >= self._segment.count_of_field():
            raise IndexError('the segment has no field %d' % field_index)
        return VaranexFieldObject(self._pool, self._segment.field_repeats(field_index),
                                  repeat_index, 1)
