"""The field object of version-2 equations and rules: one repeat of a field, its components
and sub-components, with texts read and written through the parse's string pool."""

import davo


# The most repeats a field, and the most components or sub-components a repeat, may be given.
_MAXIMUM_REPEATS = 10000
_MAXIMUM_PARTS = 100000


def _index(what, index, limit):
    """The index argument of a field object's method, checked against 0 to limit - 1."""
    if not isinstance(index, int):
        raise TypeError('%s must be an integer, not %s' % (what, type(index).__name__))
    if index < 0 or index >= limit:
        raise IndexError('%s %d is out of range 0 to %d' % (what, index, limit - 1))
    return index


class _Text(object):
    """One value (a component's sub-component) of a field repeat."""

    def __init__(self, pool, value_handle, read_only):
        self._pool = pool
        self._value = value_handle
        self._read_only = read_only

    def _get(self):
        return davo.SGMvalueGetData(self._value)

    def _set(self, text):
        if self._read_only:
            raise RuntimeError('this field cannot be changed here')
        davo.SGMstringPoolSetValue(int(self._pool), self._value, text)

    value = property(_get, _set)


class VaranexFieldObject(object):
    """Repeat repeat_index of the field whose repeats are given; read_only refuses changes
    (validation rules look, equations change)."""

    def __init__(self, pool, repeats, repeat_index=0, read_only=0):
        self._pool = pool
        self._repeats = repeats
        self._repeat_index = _index('repeat index', repeat_index, _MAXIMUM_REPEATS)
        self._read_only = read_only

    def _field(self):
        if self._repeat_index >= self._repeats.count_of_repeat():
            if self._read_only:
                raise IndexError('the field has no repeat %d' % self._repeat_index)
            self._repeats.set_count_of_repeat(self._repeat_index + 1)
        return self._repeats.repeat(self._repeat_index)

    def _text(self, component=0, sub_component=0):
        _index('component index', component, _MAXIMUM_PARTS)
        _index('sub-component index', sub_component, _MAXIMUM_PARTS)
        field = self._field()
        if component >= davo.SGMfieldGetCountOfSubField(field):
            if self._read_only:
                return None
            davo.SGMfieldSetCountOfSubField(field, component + 1)
        if sub_component >= davo.SGMfieldGetCountOfSubSubField(field, component):
            if self._read_only:
                return None
            davo.SGMfieldSetCountOfSubSubField(field, component, sub_component + 1)
        return _Text(self._pool, davo.SGMfieldGetValue(field, component, sub_component),
                     self._read_only)

    def _get(self):
        if self._repeat_index >= self._repeats.count_of_repeat():
            return ''
        text = self._text()
        return text.value if text is not None else ''

    def _set(self, text):
        self._text().value = text

    value = property(_get, _set)

    def count_of_repeat(self):
        return self._repeats.count_of_repeat()

    def repeat_field(self, repeat_index):
        return VaranexFieldObject(self._pool, self._repeats, repeat_index, self._read_only)

    def count_of_subfield(self):
        if self._repeat_index >= self._repeats.count_of_repeat():
            return 0
        return davo.SGMfieldGetCountOfSubField(self._field())

    def subfield(self, component, sub_component=0):
        text = self._text(component, sub_component)
        if text is None:
            raise IndexError('the field has no component %d.%d' % (component, sub_component))
        return text

    def is_null(self):
        return 1 if self.count_of_subfield() == 0 or self.value == '' else 0
